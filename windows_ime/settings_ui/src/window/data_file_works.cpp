// SPDX-License-Identifier: Apache-2.0
#include "window/data_file_works.h"

#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

// Both functions take the window state for a single step and release it on return, so a caller
// holds nothing while it changes a file in between. The folder is returned as a copy.
std::optional<std::filesystem::path> window_data_dir() {
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  if (!state || !*state) return std::nullopt;
  return (*state)->data_dir;
}

void reload_window_page() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return;
  // Reload first, so that the refresh already finds the changed data in the state.
  reload_page_data(*state->get());
  refresh_page(*state->get());
}

}  // namespace tavn::settings_window
