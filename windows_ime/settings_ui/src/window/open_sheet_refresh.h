// SPDX-License-Identifier: Apache-2.0
#pragma once
// An open sheet built again from the page data, for data that arrives while it is open (a job's
// answer that the sheet shows). refresh_page leaves an open sheet's rows as they were.
#include "window/window_state.h"

namespace tavn::settings_window {

// With a sheet open, its page is made again from the page data and becomes the one page shown,
// then relayout; without one, nothing.
void refresh_open_sheet(SettingsWindowState& state);

}  // namespace tavn::settings_window
