// SPDX-License-Identifier: Apache-2.0
#include "window/window_activation.h"

#include "control/input_tool_job.h"
#include "window/account_change.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {

bool on_window_activated(SettingsWindowState& state, std::optional<WindowHandle> previous) {
  std::optional<ForegroundTarget> target = settings_control::foreground_target_window(previous);
  const bool same_root = previous && state.previous_foreground && state.previous_foreground->root == *previous;
  if (target || !same_root) state.previous_foreground = std::move(target);
  if (current_page_id(state) != "offline_ai") return false;
  // Another sign-in reloads the page data itself, its status with it.
  if (!account_changed_check(state)) refresh_service_data(state);
  return true;
}

}  // namespace tavn::settings_window
