#include "window/service_status_poll.h"

#include <utility>
#include <variant>

#include "control/control_route.h"
#include "link/connect_failure_text.h"
#include "window/account_change.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

JobEvent polled(std::uint64_t request, std::optional<ServiceStatus> status, std::string message) {
  return JobEvent{std::move(message), ev::ServiceStatusPolled{request, std::move(status)}};
}

}  // namespace

void start_service_status_poll(std::uint64_t request) {
  start_single_event_job(
      [request] {
        const settings_control::ControlRoute route = settings_control::job_route();
        std::optional<ServiceStatus> status = settings_link::request_control_status(route.pipe, *route.link);
        if (status) return polled(request, std::move(status), {});
        return polled(request, std::nullopt, settings_link::control_message("msg.ctl.service_down"));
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
