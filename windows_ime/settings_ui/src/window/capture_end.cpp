// SPDX-License-Identifier: Apache-2.0
#include "window/capture_end.h"

#include "window/page_navigation.h"

namespace tavn::settings_window {

bool end_capture(SettingsWindowState& state, std::uint64_t capture) {
  if (capture != state.jobs.screenshot_request || !state.page_data.capture_result) return false;
  state.page_data.capture_result.reset();
  refresh_page(state);
  return true;
}

}  // namespace tavn::settings_window
