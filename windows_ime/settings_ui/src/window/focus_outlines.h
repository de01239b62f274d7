// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a frame shows the keyboard focus: an outline around the native text field that has the
// Win32 focus, else the focus ring around the focused item while the ring is shown; and the tip
// icon of a focused tip entry, which the frame highlights as a shown tip.
#include <cstdint>
#include <optional>

#include "gfx/pixmap.h"
#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "window/frame_overlays.h"
#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::string_view kLoginCodeRow = "ux.txt.login_code";

struct FrameFocus {
  // The focused field's outline: its text-field item (for the login code widened over the send
  // button beside it), radius s(8), width s(1.5).
  std::optional<FocusRingOutline> field_outline;
  // What the keyboard focus ring goes around, when no field has the focus.
  std::optional<settings_layout::Rect> ring_target;
  // The row of the focused entry when it is a tip entry.
  std::optional<std::uint64_t> focused_tip_row;
  friend bool operator==(const FrameFocus&, const FrameFocus&) = default;
};

// focused_window: the window with the keyboard focus, as Windows answers.
FrameFocus frame_focus(const SettingsWindowState& state, std::optional<WindowHandle> focused_window);

// The outline or the ring in colour 0; nothing while a confirmation dialog is open.
void paint_frame_focus(Pixmap& frame, const SettingsWindowState& state, const FrameFocus& focus);

}  // namespace tavn::settings_window
