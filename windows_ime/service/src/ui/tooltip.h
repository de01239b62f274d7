// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hint beside a hovered button or label: a small layered window of class TavnTypeTooltip that
// every window showing hints keeps for itself. It appears 400 ms after it is asked for, below the
// item (above it at the screen's bottom), inside the work area, and never takes the focus.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tooltip_painter.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::string_view kTooltipClassName = "TavnTypeTooltip";
inline constexpr std::uintptr_t kTooltipTimerId = 1;
inline constexpr std::uint32_t kTooltipDelayMs = 400;

// The palette colours a tooltip is painted with, packed as the painter's pixels are (0xAARRGGBB,
// straight alpha), so that a repeated show compares three words.
struct TooltipColours {
  std::uint32_t surface = 0;
  std::uint32_t border = 0;
  std::uint32_t text = 0;
  friend bool operator==(const TooltipColours&, const TooltipColours&) = default;
};

TooltipColours tooltip_colours(const ToolWindowColors& palette);

// Draws the card for a text; nothing when it cannot.
using TooltipPainter =
    std::function<std::optional<TooltipPaint>(std::string_view text, const ToolWindowColors& palette, std::uint32_t dpi)>;

// paint_tooltip with the calling thread's popup font store.
std::optional<TooltipPaint> paint_tooltip_with_popup_fonts(std::string_view text, const ToolWindowColors& palette,
                                                           std::uint32_t dpi);

// One per owning window. Its tooltip window points back at it, so it stays where it was made; it
// destroys that window when it goes.
struct TooltipState {
  TooltipState() = default;
  ~TooltipState();
  TooltipState(const TooltipState&) = delete;
  TooltipState& operator=(const TooltipState&) = delete;

  // Shown or pending; none while hidden. With owner, anchor, dpi and colours: what is shown.
  std::optional<std::string> text;
  WindowHandle owner;
  WindowRect anchor;  // the described item, screen pixels
  std::uint32_t dpi = 0;
  TooltipColours colours;
  // Painted but waiting for the timer, with where it goes.
  std::optional<Pixmap> pending;
  std::int32_t pending_x = 0;
  std::int32_t pending_y = 0;
  WindowHandle hwnd;  // made at the first show; 0 until then
  bool visible = false;
  TooltipPainter painter = paint_tooltip_with_popup_fonts;
};

// An empty text (after trimming white space) hides the tooltip. The same text, owner, anchor, DPI
// and colours while shown or pending does nothing; a new one is shown at once when the tooltip is
// visible, else after kTooltipDelayMs. Failures are logged and never reach the caller.
void tooltip_show(TooltipState& state, WindowHandle owner, WindowRect anchor, std::string_view text,
                  const ToolWindowColors& palette, std::uint32_t dpi);

// Hidden, and the next show paints again; the window stays for the next one.
void tooltip_hide(TooltipState& state);

// The procedure of TavnTypeTooltip windows.
std::intptr_t tooltip_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn
