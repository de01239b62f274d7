// SPDX-License-Identifier: Apache-2.0
#include "window/toast.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gfx/text_shaping.h"
#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

// A character's share of the font size when the text cannot be measured.
constexpr float kEstimatedCharacterWidth = 0.85F;

// "é" is two bytes in UTF-8, C3 A9; only the first counts, giving 1. Code points are counted, so a
// combining mark adds one of its own.
std::size_t character_count(std::string_view text) {
  // Every byte that is not a UTF-8 continuation byte starts a character.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

}  // namespace

// Shared by the geometry and the painting, so the text is measured at the size it is drawn in.
float toast_font_size(float scale) { return px(12, scale); }

// Taking px as the plain number at scale 1, a text 100 wide gives a pill of 14 + 100 + 14 = 128.
// Unmeasured, ten characters count as 10 × 12 × 0.85 = 102.
ToastGeometry toast_geometry(std::string_view text, float measured_text_width, const Rect& viewport,
                             float client_height, float scale, bool rtl) {
  const float fs = toast_font_size(scale);
  const float margin = px(14, scale);
  const float height = px(28, scale);
  const float text_width = measured_text_width > 0.0F
                               ? measured_text_width
                               : static_cast<float>(character_count(text)) * fs * kEstimatedCharacterWidth;
  const float narrowest = px(80, scale);
  // fmax keeps the narrowest width when the viewport's is not a number.
  const float widest = std::fmax(viewport.width - px(40, scale), narrowest);
  // std::clamp needs its lower bound not above the upper. The fmax above ensures it: in a viewport
  // 100 wide at scale 1, 60 is raised to 80.
  const float width = std::clamp(2.0F * margin + text_width, narrowest, widest);
  // The horizontal place comes from the viewport, the vertical one from the client height.
  const float left = rtl ? viewport.right() - px(24, scale) - width : viewport.x + px(24, scale);
  // In a window too low for the pill, it stays at the top edge instead of starting above it.
  const float top = std::fmax(client_height - height - px(10, scale), 0.0F);
  return {{left, top, width, height}, fs, left + margin, top + height / 2.0F + px(4, scale)};
}

void paint_toast(Pixmap& frame, FontStore& fonts, std::string_view text, const Rect& viewport, float scale, bool rtl,
                 const ToolWindowColors& colours) {
  if (text.empty()) return;
  const float fs = toast_font_size(scale);
  const ToastGeometry toast = toast_geometry(text, text_advance(fonts, text, fs, 0), viewport,
                                             static_cast<float>(frame.height()), scale, rtl);
  const Rect& box = toast.box;
  const float radius = box.height / 2.0F;
  // The outline is made by two fills: the whole pill in the border colour, then the card colour
  // inset by one pixel. The radius shrinks by one as well, which keeps the ring even around the
  // ends.
  settings_paint::fill_rounded_rect(frame, box, radius, settings_paint::border(colours));
  const Rect inner{box.x + 1.0F, box.y + 1.0F, std::fmax(box.width - 2.0F, 0.0F), std::fmax(box.height - 2.0F, 0.0F)};
  settings_paint::fill_rounded_rect(frame, inner, std::fmax(radius - 1.0F, 0.0F), settings_paint::card(colours));
  settings_paint::draw_text_at(frame, fonts, text, toast.text_x, toast.baseline, fs, settings_paint::text(colours));
}

}  // namespace tavn::settings_window
