// SPDX-License-Identifier: Apache-2.0
#include "window/navigation_requests.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_types.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/size_limits.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

void open_forwarded_target(std::string_view text) {
  StateBorrow state = window_state_cell().borrow("open_forwarded_target");
  if (state) open_settings_target(*state.get(), text);
}

void open_page_by_name(std::string_view page) {
  StateBorrow state = window_state_cell().borrow("open_page_by_name");
  if (state) open_settings_target(*state.get(), page);
}

std::optional<float> current_layout_minimum_height() {
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  if (!state || !*state) return std::nullopt;
  return layout_minimum_height((*state)->layout, (*state)->scale);
}

void move_window_to(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  (void)set_window_pos(window, ZPlace::Keep, x, y, width, height, kSwpNoActivate | kSwpNoZOrder);
}

}  // namespace tavn::settings_window
