// SPDX-License-Identifier: Apache-2.0
#include "control/wordpack_jobs.h"

#include <optional>
#include <utility>

#include "control/control_reply.h"

namespace tavn::settings_control {
namespace {

// The event's own message stays empty; the text to show travels as the status.
JobEvent wordpacks_loaded(std::string status, std::optional<Snapshot> snapshot) {
  return JobEvent{{}, job_event::WordPacksLoaded{std::move(status), std::move(snapshot)}};
}

}  // namespace

JobEvent run_wordpack_job(const ControlRoute& route, ControlAction action) {
  auto reply = control_request_job(route, std::move(action));
  if (!reply) return wordpack_job_failure(std::move(reply.error()));
  std::optional<Snapshot> snapshot;
  // The snapshot is read whether or not ok is set, so a refused action can still bring one. A text
  // that cannot be read as a snapshot just leaves it empty, without a status of its own.
  if (!reply->text.empty()) {
    if (auto read = read_wordpack_snapshot(reply->text)) snapshot = std::move(*read);
  }
  return wordpacks_loaded(reply->ok ? std::string() : std::move(reply->message), std::move(snapshot));
}

JobEvent wordpack_job_failure(std::string text) { return wordpacks_loaded(std::move(text), std::nullopt); }

}  // namespace tavn::settings_control
