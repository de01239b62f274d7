// SPDX-License-Identifier: Apache-2.0
#include "control/offline_jobs.h"

#include <utility>

#include "control/control_reply.h"
#include "link/connect_failure_text.h"

namespace tavn::settings_control {
namespace {

JobEvent status_loaded(std::string message, std::uint64_t request, std::optional<OfflineSnapshot> status, bool final) {
  return JobEvent{std::move(message), job_event::OfflineStatusLoaded{request, std::move(status), final}};
}

}  // namespace

JobEvent offline_action_job(const ControlRoute& route, ControlAction action, std::string done_text,
                            std::uint64_t request) {
  auto reply = control_request_job(route, std::move(action));
  if (!reply) return status_loaded(std::move(reply.error()), request, std::nullopt, true);
  std::string message = !reply->ok || !reply->message.empty() ? std::move(reply->message) : std::move(done_text);
  return status_loaded(std::move(message), request, std::move(reply->offline), true);
}

JobEvent offline_status_request(const ControlRoute& route, std::uint64_t request, bool refresh, bool final,
                                settings_link::ReplyWait wait) {
  auto reply = control_request_job(route, control_action::OfflineStatus{refresh}, wait);
  if (!reply) return status_loaded(std::move(reply.error()), request, std::nullopt, final);
  std::string message = reply->ok ? std::string() : std::move(reply->message);
  return status_loaded(std::move(message), request, std::move(reply->offline), final);
}

void offline_status_job(const ControlRoute& route, const JobPost& post, std::uint64_t request, bool refresh) {
  // What the service knows now shows at once; the look-up may take a while.
  if (refresh) post(offline_status_request(route, request, false, false), false);
  post(offline_status_request(route, request, refresh, true), true);
}

JobEvent offline_enable_job(const ControlRoute& route, std::string api_base, std::uint64_t request,
                            std::uint64_t account_id, Language language) {
  std::expected<OfflineSnapshot, std::string> result = std::unexpected(std::string());
  auto reply = control_request_job(route, control_action::OfflineSetEnabled{true});
  if (!reply) {
    result = std::unexpected(std::move(reply.error()));
  } else if (!reply->ok) {
    result = std::unexpected(std::move(reply->message));
  } else if (reply->offline) {
    result = std::move(*reply->offline);
  } else {
    result = std::unexpected(settings_link::control_message("msg.ctl.bad_reply"));
  }
  return JobEvent{{}, job_event::OfflineEnabled{std::move(api_base), request, account_id, language, std::move(result)}};
}

}  // namespace tavn::settings_control
