// SPDX-License-Identifier: Apache-2.0
// The wrapped phrase block the tool panels and the translation window's rows draw, in lines or,
// for traditional Mongolian, in columns.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gfx/bidi_lines.h"
#include "gfx/panel_drawing.h"
#include "gfx/text_block.h"
#include "gfx/text_draw.h"
#include "gfx/text_pane.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

bool is_mongolian_block(const ToolPanelText& block) {
  return std::ranges::any_of(block.lines,
                             [](const ToolPanelTextLine& line) { return holds_traditional_mongolian(line.text); });
}

// The lines stood up as the text pane's columns, left to right: a line's box along the reading
// direction (x, w) runs down from y, its box across it (y, h) right from x. The letters begin as
// far down the column as a horizontal line's begin right of its box, and the column ends at w.
void draw_columns(Pixmap& target, FontStore& store, const ToolPanelText& block, float x, float y,
                  const Color& colour) {
  TextBlockLayout columns;
  columns.vertical = true;
  columns.font_size = block.font_size;
  columns.scale = block.scale;
  const float lead = 2.0F * block.scale;  // where the pane's columns put their first letter
  for (const ToolPanelTextLine& line : block.lines) {
    const float top = line.x - lead;
    columns.lines.push_back(TextBlockLine{.text = line.text, .x = line.y, .y = top, .width = line.h,
                                          .height = std::max(line.w - top, 1.0F)});
  }
  draw_text_block(target, store, columns, x, y, colour);
}

void draw_lines(Pixmap& target, FontStore& store, const ToolPanelText& block, float x, float y, const Color& colour) {
  for (const ToolPanelTextLine& line : block.lines) {
    const float middle = y + line.y + line.h / 2.0F;
    const auto ink = measure_ink_extent(store, line.text, block.font_size, 0);
    const float baseline =
        ink ? std::round(middle - (ink->top + ink->bottom) / 2.0F) : std::round(middle + 0.35F * block.font_size);
    draw_text_line(target, store, line.text, x + line.x, baseline, block.font_size, colour, BaseDirection::Automatic,
                   0);
  }
}

}  // namespace

bool holds_traditional_mongolian(std::string_view text) {
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (c >= 0x1800 && c <= 0x18AF) return true;
  }
  return false;
}

ToolPanelText tool_panel_text(FontStore& store, std::string_view text, float fs, float mw, float scale) {
  const auto nearest = [](float v) { return std::round(v); };
  ToolPanelText block;
  block.font_size = nearest(fs * scale);
  block.scale = scale;
  const float line_height = nearest((fs + 7.0F) * scale);
  const float max_width = nearest(mw * scale);
  const float inset = nearest(5.0F * scale);
  std::string paragraph(text);
  std::ranges::replace(paragraph, '\n', ' ');
  std::ranges::replace(paragraph, '\r', ' ');
  const std::vector<std::string> wrapped = wrap_text_lines(paragraph, max_width, inset, block.font_size, store);
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    ToolPanelTextLine line;
    line.text = wrapped[i];
    line.x = inset - nearest(2.0F * scale);
    line.y = static_cast<float>(i) * line_height;
    line.h = line_height;
    line.w = std::min(std::ceil(text_advance(store, line.text, block.font_size, 0)) + 2.0F * inset, max_width);
    block.widest = std::max(block.widest, line.w);
    block.lines.push_back(std::move(line));
  }
  block.total_height = line_height * static_cast<float>(block.lines.size());
  return block;
}

void paint_text_field(Pixmap& target, FontStore& store, const ToolPanelText& block, float x, float y,
                      const Color& colour) {
  if (is_mongolian_block(block)) {
    draw_columns(target, store, block, x, y, colour);
  } else {
    draw_lines(target, store, block, x, y, colour);
  }
}

}  // namespace tavn
