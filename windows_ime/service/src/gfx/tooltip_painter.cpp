// SPDX-License-Identifier: Apache-2.0
#include "gfx/tooltip_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/bidi_lines.h"
#include "gfx/picture_size.h"
#include "gfx/text_draw.h"
#include "gfx/tooltip_lines.h"

namespace tavn {
namespace {

struct LineBox {
  float height = 0.0F;
  float baseline = 0.0F;  // from the box's top
};

// The ink is centred in the box; a line without ink (an empty one, or one no font draws) stands as
// tall as a line of ordinary text would.
LineBox measure_line(const ShapedLine& line, const TooltipMetrics& m) {
  const float f = m.font_size;
  const InkExtent ink = shaped_line_ink_extent(line).value_or(InkExtent{-0.8F * f, 0.2F * f});
  const float ascent = std::max(-ink.top, 0.8F * f);
  const float descent = std::max(ink.bottom, 0.22F * f);
  LineBox box;
  box.height = std::round(std::max(ascent + descent + 2.0F * m.scale, 1.44F * f));
  box.baseline = std::round(ascent + (box.height - ascent - descent) / 2.0F);
  return box;
}

}  // namespace

TooltipMetrics tooltip_metrics(std::uint32_t dpi) {
  TooltipMetrics m;
  m.scale = static_cast<float>(std::max(dpi, 48U)) / 96.0F;
  m.font_size = 12.5F * m.scale;
  m.pad_x = std::round(10.0F * m.scale);
  m.pad_y = std::round(6.0F * m.scale);
  m.wrap_limit = std::round(280.0F * m.scale) - 2.0F * m.pad_x;
  m.margin = std::ceil(4.5F * m.scale);
  m.radius = 8.0F * m.scale;
  return m;
}

std::optional<TooltipPaint> paint_tooltip(std::string_view text, const ToolWindowColors& colors, std::uint32_t dpi,
                                          FontStore& store) {
  const TooltipMetrics m = tooltip_metrics(dpi);
  // Each line is shaped once, to measure, ink and draw it.
  const std::vector<ShapedTooltipLine> lines = shaped_tooltip_lines(text, m.wrap_limit, m.font_size, store);
  if (lines.empty()) return std::nullopt;

  std::vector<LineBox> boxes;
  boxes.reserve(lines.size());
  float widest = 0.0F;
  float lines_height = 0.0F;
  for (const ShapedTooltipLine& line : lines) {
    boxes.push_back(measure_line(line.shaped, m));
    widest = std::max(widest, line.line.width);
    lines_height += boxes.back().height;
  }
  const float column = std::ceil(widest);
  const float card_width = column + 2.0F * m.pad_x;
  const float card_height = lines_height + 2.0F * m.pad_y;
  // A side of 0 or a width beyond a picture's makes no picture.
  auto picture = Pixmap::create(saturating_side(card_width + 2.0F * m.margin),
                                saturating_side(card_height + 2.0F * m.margin));
  if (!picture) return std::nullopt;

  paint_shadow_card(*picture, m.margin, m.margin, card_width, card_height, m.radius, colors.surface, colors.border,
                    colors.theme.dark, m.scale);
  float top = m.margin + m.pad_y;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float left = m.margin + m.pad_x;
    const TooltipLine& line = lines[i].line;
    const float x = first_paragraph_rtl(line.text) ? left + column - line.width : left;
    draw_shaped_line(*picture, lines[i].shaped, x, top + boxes[i].baseline, colors.text);
    top += boxes[i].height;
  }
  return TooltipPaint{std::move(*picture), m.margin};
}

}  // namespace tavn
