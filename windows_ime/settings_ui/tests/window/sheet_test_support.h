// SPDX-License-Identifier: Apache-2.0
#pragma once
// A sheet opened over the page shown the one way the window opens sheets: the page beneath kept
// in the sheet's record, the sheet's own page current at its top, and no message.
#include "window/navigation_targets.h"
#include "window/window_state.h"

namespace tavn::settings_window::testing {

inline void open_sheet_over_page(SettingsWindowState& s, settings_model::SheetKind kind) { open_sheet(s, kind); }

}  // namespace tavn::settings_window::testing
