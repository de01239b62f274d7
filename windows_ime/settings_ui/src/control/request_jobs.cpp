// SPDX-License-Identifier: Apache-2.0
#include "control/request_jobs.h"

#include <string>
#include <utility>
#include <variant>

#include "control/control_reply.h"
#include "link/connect_failure_text.h"

namespace tavn::settings_control {
namespace {

// Wraps single control requests as jobs that return their outcome as an event's message. Most go
// through the helpers here, which give a Done event with an empty message on success and the error
// text otherwise. Activating a language and restoring a backup need the ack itself, because its
// message is shown too.
JobEvent done(std::string message) { return JobEvent{std::move(message), job_event::Done{}}; }

JobEvent done_unless_failed(const std::expected<void, std::string>& sent) {
  return done(sent ? std::string() : sent.error());
}

}  // namespace

JobEvent batch_ocr_import_job(const ControlRoute& route, std::vector<std::filesystem::path> paths,
                              std::uint64_t account_id) {
  return done_unless_failed(
      control_ack_request(route, control_action::ImportBatchOcrFiles{account_id, std::move(paths)}));
}

// Both outcomes carry text, so success and failure end in the same Done event and differ only in
// its message.
JobEvent unload_language_pack_job(const ControlRoute& route, Language language) {
  std::expected<std::string, std::string> sent = settings_link::unload_language_pack(route.pipe, language, *route.link);
  return done(sent ? std::move(*sent) : std::move(sent.error()));
}

JobEvent open_batch_ocr_job(const ControlRoute& route) {
  return done_unless_failed(control_ack_request(route, control_action::OpenBatchOcr{}));
}

JobEvent open_writing_tool_job(const ControlRoute& route) { return done_unless_failed(open_writing_tool(route)); }

JobEvent activate_language_job(const ControlRoute& route, Language language) {
  // The ack's ok flag is not consulted: agreement and refusal both show the ack's message.
  auto ack = control_ack_reply(route, control_action::ActivateLang{std::string(language_code(language))});
  if (!ack) return done(std::move(ack.error()));
  return done(std::move(ack->message));
}

JobEvent restore_job(const ControlRoute& route, control_action::CloudRestore restore) {
  auto ack = control_ack_reply(route, std::move(restore));
  if (!ack) return done(std::move(ack.error()));
  // A refusal must leave here as Done, because the AccountChanged event below stands for a restore
  // that went through.
  if (!ack->ok) return done(std::move(ack->message));
  return JobEvent{std::move(ack->message), job_event::AccountChanged{}};
}

}  // namespace tavn::settings_control
