// SPDX-License-Identifier: Apache-2.0
#pragma once
// One frame of the settings window for WM_PAINT, drawn from the thread's window state: the
// current page, or an open sheet over the picture of the page beneath it, with the window's own
// overlays and an open confirmation dialog over everything, in the byte order of the blit.
#include <cstdint>
#include <optional>

#include "window/frame_bytes.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// None without a state or with an empty client area. Changes only the frame pixmap and the
// sheet's background picture.
std::optional<FrameImage> render_frame();
std::optional<FrameImage> render_frame(SettingsWindowState& state);

// Where the drop bar of a phrase drag goes: the target row's bottom − s(2) below it, its top
// above it; none without a target on the page or with the bar's top outside the viewport.
std::optional<settings_layout::Rect> phrase_drop_bar(const SettingsWindowState& state);

// How many times this thread's frames painted a whole page (the sheet's own or the one beneath),
// so that a test sees the page under a sheet painted once.
std::uint64_t page_paints_on_this_thread();

}  // namespace tavn::settings_window
