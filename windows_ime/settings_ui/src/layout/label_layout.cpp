// SPDX-License-Identifier: Apache-2.0
// The label measurements of row_layouts.h: a wrapped label stacked by the ink of its lines, the
// tip icon after it, the clickable label of key rows and the widest of some option texts.
#include <algorithm>
#include <cmath>

#include "gfx/text_shaping.h"
#include "layout/dip.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout {

// Lines are stacked by their ink, not by a fixed pitch, so the block's top is the first line's ink
// top. With ink from -9 to 3 and a gap of 4, the baselines are 9 and 12 + 4 + 9 = 25, and the
// height is 28.
LabelBlock layout_label_block(FontStore& fonts, std::string_view text, float width, float size, std::uint8_t weight,
                              float line_gap, bool muted) {
  LabelBlock block;
  for (std::string& line : wrap_words(fonts, text, width, size, weight)) {
    const InkSpan ink = ink_extent(fonts, line, size, weight);
    const bool first = block.lines.empty();
    // The baseline uses the height of the lines above, so it must be computed before this line is
    // added to the height.
    const float baseline = first ? -ink.top : block.height + line_gap - ink.top;
    block.height += (first ? 0.0F : line_gap) + (ink.bottom - ink.top);
    block.lines.push_back(TextRun{std::move(line), 0.0F, baseline, size, static_cast<std::uint8_t>(muted), weight});
  }
  return block;
}

std::optional<Rect> place_tip_icon(FontStore& fonts, const TextLines& lines, float scale) {
  if (lines.empty()) return std::nullopt;
  // Label lines come before the muted sub lines, so the last unmuted run is the label's end. A
  // heading has only muted lines; there the last line is taken.
  auto last = std::find_if(lines.rbegin(), lines.rend(), [](const TextRun& run) { return run.muted == 0; });
  const TextRun& line = last != lines.rend() ? *last : lines.back();
  const InkSpan ink = ink_extent(fonts, line.text, line.size, line.weight);
  const float drawn = std::ceil(text_width(fonts, line.text, line.size, line.weight));
  // At scale 1, a line at x 16 that is 80 wide puts the centre at 16 + 80 + 5 + 6 = 107, and the
  // 20 DIP box spans 97 to 117.
  const float centre_x = line.x + drawn + px(5, scale) + px(12, scale) / 2.0F;
  const float centre_y = line.y + (ink.top + ink.bottom) / 2.0F;
  const float half = px(20, scale) / 2.0F;
  const float left = nearest_position(centre_x - half);
  const float top = nearest_position(centre_y - half);
  // Both edges are rounded and the size is their difference; rounding the size by itself could
  // move the far edge off its rounded position.
  return Rect{left, top, nearest_position(centre_x + half) - left, nearest_position(centre_y + half) - top};
}

// The area covers the widest unmuted line plus the indent, but stops 12 DIP before the control.
// The minimum of 18 DIP is applied last and wins over that limit.
Rect label_hit_rect(FontStore& fonts, const TextLines& label_lines, float scale, float label_x, float centre_y,
                    float label_indent, float control_right, float control_width) {
  float widest = 0.0F;
  for (const TextRun& run : label_lines) {
    if (run.muted == 0) widest = std::max(widest, std::ceil(text_width(fonts, run.text, run.size, run.weight)));
  }
  const float height = std::max(px(18, scale), px(15.5F, scale));
  const float room = control_right - control_width - px(12, scale) - label_x;
  const float width = std::max(std::min(widest + label_indent, room), px(18, scale));
  return Rect{label_x, centre_y - height / 2.0F, width, height};
}

// Each width is rounded up, and an empty list gives 0.
float widest_text(FontStore& fonts, const std::vector<std::string>& texts, float size) {
  float widest = 0.0F;
  for (const std::string& text : texts) widest = std::max(widest, std::ceil(text_advance(fonts, text, size, 0)));
  return widest;
}

}  // namespace tavn::settings_layout
