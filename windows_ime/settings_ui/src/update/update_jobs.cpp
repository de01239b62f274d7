// SPDX-License-Identifier: Apache-2.0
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

void start_check(SettingsWindowState& state, std::string api_base) {
  const UiTables texts = settings_window::state_ui_tables(state);
  settings_window::start_single_event_job(
      [api_base, texts] {
        return update_check_job(
            api_base, texts, [](std::string_view base) { return check_for_update(base); }, update_log());
      },
      update_job_failure(api_base, texts, "msg.update.failed"));
}

// The install runs against the API base the offer was checked for, so that a source changed since
// the page showed it is seen by the run's own checks.
void start_install(SettingsWindowState& state, std::string api_base) {
  const UiTables texts = settings_window::state_ui_tables(state);
  // The row offers the install only with a release; without one the controls are only freed.
  if (!state.available_release) {
    settings_window::start_single_event_job([api_base] { return update_status({}, api_base); },
                                            update_job_failure(api_base, texts, "msg.update.install_failed"));
    return;
  }
  api_base = state.available_release_api;
  settings_window::start_job(
      [chosen = *state.available_release, api_base, texts](const settings_control::JobPost& post) {
        run_update_control(chosen, api_base, texts, system_update_flow_env(),
                           [&post](JobEvent event) { post(std::move(event), true); });
      },
      update_job_failure(api_base, texts, "msg.update.install_failed"));
}

}  // namespace

settings_window::JobFailure update_job_failure(std::string api_base, UiTables texts, std::string_view message_key) {
  return [api_base = std::move(api_base), texts, message_key](std::string reason) {
    update_log().write(LogLevel::Warn, "更新任务异常结束：" + reason);
    return update_status(localized_text(texts, message_key), api_base);
  };
}

void install_update_jobs() {
  auto& slots = settings_window::row_action_jobs();
  slots.update_check = start_check;
  slots.install_update = start_install;
}

}  // namespace tavn::settings_update
