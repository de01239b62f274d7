// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frame the system puts around a window, one model for AdjustWindowRectEx, the default
// WM_NCCALCSIZE and the default WM_NCHITTEST: WS_THICKFRAME gives a sizing border of
// round(8 × dpi / 96) on every side, WS_CAPTION a caption of round(23 × dpi / 96) above the client
// area (inside the top border), a menu bar round(20 × dpi / 96) below the caption. A plain
// WS_BORDER and the extended styles draw no frame here. Nothing is drawn: the frame is geometry
// only, and a procedure that answers WM_NCCALCSIZE itself decides where its client area lies.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

struct FrameInsets {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const FrameInsets&, const FrameInsets&) = default;
};

// The sizing border's thickness at a DPI: round(8 × dpi / 96).
std::int32_t sizing_border(std::uint32_t dpi);
// The caption's height at a DPI: round(23 × dpi / 96).
std::int32_t caption_height(std::uint32_t dpi);
// What the frame of a window of these styles takes from each side of its window rectangle.
FrameInsets frame_insets(std::uint32_t style, bool menu, std::uint32_t dpi);

// AdjustWindowRectExForDpi: the window rectangle around the client rectangle given. False, the
// rectangle unchanged, for a dpi of 0.
bool adjust_window_rect_ex_for_dpi(WindowRect& rect, std::uint32_t style, bool menu, std::uint32_t ex_style,
                                   std::uint32_t dpi);
// AdjustWindowRectEx: the same at the system DPI (the primary monitor's).
bool adjust_window_rect_ex(WindowRect& rect, std::uint32_t style, bool menu, std::uint32_t ex_style);

// IsZoomed: maximised (SW_MAXIMIZE, SC_MAXIMIZE) and not restored since; false for a gone window.
bool is_zoomed(WindowHandle window);

// DefWindowProcW's WM_NCCALCSIZE: the rectangle at lparam less the window's frame at its DPI.
std::intptr_t default_nc_calc_size(WindowHandle window, std::intptr_t lparam);
// DefWindowProcW's WM_NCHITTEST at a screen point: HTCLIENT in the client area; in the frame the
// sizing edges and corners (none while maximised), HTCAPTION above the client area of a captioned
// window, else HTBORDER; HTNOWHERE outside the window.
std::intptr_t default_nc_hit_test(WindowHandle window, WindowPoint point);
// DefWindowProcW's WM_SYSCOMMAND: SC_CLOSE sends WM_CLOSE, SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE
// show the window so, SC_KEYMENU with ' ' shows the system menu and with 0 enters the menu mode
// (system_menu.h records both).
std::intptr_t default_sys_command(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn
