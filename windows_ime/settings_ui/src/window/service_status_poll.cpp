// SPDX-License-Identifier: Apache-2.0
#include "window/service_status_poll.h"

#include <expected>
#include <string>
#include <utility>
#include <variant>

#include "control/control_route.h"
#include "link/connect_failure_text.h"
#include "link/control_requests.h"
#include "link/service_connection.h"
#include "window/account_change.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

JobEvent polled(std::uint64_t request, std::optional<ServiceStatus> status, std::string message) {
  return JobEvent{std::move(message), ev::ServiceStatusPolled{request, std::move(status)}};
}

// The service's record, or why there is none, in the words the page shows: the connection's own
// failure (the service not reachable, no answer in time), the service's refusal, or an answer
// without the record.
std::expected<ServiceStatus, std::string> ask_service_status(const settings_control::ControlRoute& route) {
  settings_link::ControlOutcome outcome =
      route.link->connect(route.pipe, ControlAction{control_action::Status{}}, settings_link::kStatusReplyBound);
  if (!outcome) return std::unexpected(std::move(outcome.error().message));
  auto* ack = std::get_if<response::ControlAck>(&*outcome);
  if (ack == nullptr) {
    settings_link::log_unexpected_reply(*route.link->log, *outcome);
    return std::unexpected(settings_link::control_message("msg.ctl.bad_reply"));
  }
  if (ack->status) return std::move(*ack->status);
  if (!ack->ok && !ack->message.empty()) return std::unexpected(std::move(ack->message));
  return std::unexpected(settings_link::control_message("msg.ctl.bad_reply"));
}

}  // namespace

void start_service_status_poll(std::uint64_t request) {
  start_single_event_job(
      [request] {
        std::expected<ServiceStatus, std::string> status = ask_service_status(settings_control::job_route());
        if (status) return polled(request, std::move(*status), {});
        return polled(request, std::nullopt, std::move(status.error()));
      },
      [request](std::string text) { return polled(request, std::nullopt, std::move(text)); });
}

void maybe_start_service_status_poll(SettingsWindowState& state) {
  const settings_model::PageData& data = state.page_data;
  if (current_page_id(state) != "offline_ai" || !data.account || data.signin_expired) return;
  if (state.settings.offline_mode || !data.offline_status || !data.offline_status->visible) return;
  if (state.jobs.service_status_running) return;
  const std::uint64_t request = ++state.jobs.service_status_request;
  state.jobs.service_status_running = true;
  state.page_data.service_status_error.clear();
  start_service_status_poll(request);
}

EventUse on_service_status_polled(SettingsWindowState& state, JobEvent& event) {
  auto& polled_status = std::get<ev::ServiceStatusPolled>(event.payload);
  if (account_changed_check(state)) return EventUse::dropped;
  if (!state.jobs.service_status_running || polled_status.request != state.jobs.service_status_request) {
    return EventUse::dropped;
  }
  settings_model::PageData& data = state.page_data;
  if (polled_status.status) {
    data.service_status = std::move(polled_status.status);
    data.service_status_error.clear();
  } else {
    data.service_status.reset();
    data.service_status_error = event.message;
  }
  return EventUse::applied;
}

void install_service_status_poll() {
  (void)register_job_event_handler(JobEventKind::ServiceStatusPolled, on_service_status_polled);
}

}  // namespace tavn::settings_window
