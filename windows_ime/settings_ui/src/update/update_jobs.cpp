#include "update/update_jobs.h"

#include <utility>

#include "net/update_check.h"
#include "update/update_check_job.h"
#include "update/update_flow_env.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"

namespace tavn::settings_update {
namespace {

using settings_window::SettingsWindowState;

// A job that ends without its event still frees the update controls.
settings_window::JobFailure status_failure(std::string api_base) {
  return [api_base = std::move(api_base)](std::string text) { return update_status(std::move(text), api_base); };
}

void start_check(SettingsWindowState& state, std::string api_base) {
  settings_window::start_single_event_job(
      [api_base, texts = settings_window::state_ui_tables(state)] {
        return update_check_job(
            api_base, texts, [](std::string_view base) { return check_for_update(base); }, update_log());
      },
      status_failure(api_base));
}

void start_install(SettingsWindowState& state, std::string api_base) {
  // The action is offered only with a release; without one the page only leaves its busy state.
  if (!state.available_release) {
    settings_window::start_single_event_job([api_base] { return update_status({}, api_base); },
                                            status_failure(api_base));
    return;
  }
  settings_window::start_single_event_job(
      [chosen = *state.available_release, api_base, texts = settings_window::state_ui_tables(state)] {
        return run_update_control(chosen, api_base, texts, system_update_flow_env());
      },
      status_failure(api_base));
}

}  // namespace

void install_update_jobs() {
  auto& slots = settings_window::row_action_jobs();
  slots.update_check = start_check;
  slots.install_update = start_install;
}

}  // namespace tavn::settings_update
