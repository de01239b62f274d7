// SPDX-License-Identifier: Apache-2.0
#pragma once
// WM_APP+43 with a picture captured: the text the previous screenshot test recognised belongs to
// an older picture and goes.
#include <cstdint>

#include "window/window_state.h"

namespace tavn::settings_window {

// When capture is the current screenshot test and a recognised text is held: the text dropped
// and the page rebuilt; true then.
bool end_capture(SettingsWindowState& state, std::uint64_t capture);

}  // namespace tavn::settings_window
