// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text in device contexts: SetTextColor, SetBkColor, SetDCBrushColor with GetStockObject(DC_BRUSH),
// and DrawTextW with a transparent background. The layer cannot shape text itself: the program
// installs what draws it (FreeType in the service); without that, nothing is drawn.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_image.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// DrawTextW formats.
inline constexpr std::uint32_t kDtLeft = 0x00000000;
inline constexpr std::uint32_t kDtRight = 0x00000002;
inline constexpr std::uint32_t kDtVCenter = 0x00000004;
inline constexpr std::uint32_t kDtWordBreak = 0x00000010;
inline constexpr std::uint32_t kDtSingleLine = 0x00000020;
inline constexpr std::uint32_t kDtCalcRect = 0x00000400;
inline constexpr std::uint32_t kDtNoPrefix = 0x00000800;
inline constexpr std::uint32_t kDtEndEllipsis = 0x00008000;
inline constexpr std::uint32_t kDtRtlReading = 0x00020000;

// GetStockObject(DC_BRUSH): the brush that paints in the context's DC brush colour.
inline constexpr std::intptr_t kDcBrush = 18;

// What the program's text painter is given: UTF-8 text in a font, inside a rectangle of the
// picture (clipped to it), laid out by the DrawTextW format, in a COLORREF colour.
struct TextDrawRequest {
  std::string_view text;
  FontDescription font;
  WindowRect rect;
  std::uint32_t format = 0;
  std::uint32_t colour = 0;
};
// Answers the height of the text drawn (DrawTextW's result); with kDtCalcRect measures only, and
// the rectangle's right and bottom become the text's extent.
using TextDrawProvider = std::function<std::int32_t(WindowImage& picture, TextDrawRequest& request)>;
// An empty provider removes it.
void set_text_draw_provider(TextDrawProvider provider);

// The colours a context draws with; each setter answers the previous value (CLR_INVALID,
// 0xFFFFFFFF, for an unknown context). New contexts start with black text, a white background
// and a white DC brush.
std::uint32_t set_text_color(DeviceContext dc, std::uint32_t colour);
std::uint32_t set_bk_color(DeviceContext dc, std::uint32_t colour);
std::uint32_t set_dc_brush_color(DeviceContext dc, std::uint32_t colour);
std::optional<std::uint32_t> text_color(DeviceContext dc);
std::optional<std::uint32_t> dc_brush_color(DeviceContext dc);

// DrawTextW with SetBkMode(TRANSPARENT) and the font selected (none: the system font): the text in
// the context's text colour. Answers the height drawn, 0 for an unknown context, no provider or
// empty text.
std::int32_t draw_text(DeviceContext dc, std::string_view text, WindowRect& rect, std::uint32_t format,
                       FontHandle font);

// HideCaret / ShowCaret of the calling thread's caret (nested: as many shows as hides).
bool hide_caret(WindowHandle window);
bool show_caret(WindowHandle window);

// The window's client picture with every visible child's picture laid over it at its place,
// children of children too, each clipped to its parent (WS_CLIPCHILDREN as the screen shows it),
// transparent outside each window's region. None for a window that is gone.
std::optional<WindowImage> compose_window_image(WindowHandle window);

}  // namespace tavn
