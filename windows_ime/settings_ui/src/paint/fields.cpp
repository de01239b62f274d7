// SPDX-License-Identifier: Apache-2.0
// The controls that show a value: the drop-down box, a field's value text, the key chips of a
// shortcut and the framed text block.
#include <algorithm>
#include <cmath>
#include <ranges>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/shape_parts.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {

using settings_layout::has_mongolian_letters;
using settings_layout::nearest;
using settings_layout::px;
using settings_layout::text_width;

// Places the two chevrons at the box's trailing end and derives the value's inset from the same
// measures, so that text and marks cannot overlap by drifting apart. With p 8, q 6 and a
// left-to-right box 200 wide at x 0, cx is 189 and the chevrons span 186 to 192.
SelectBoxGeometry select_box_geometry(const Rect& box, float scale, bool rtl) {
  const float p = px(8, scale);
  const float q = px(6, scale);
  const float e = q / 2;
  const float t = 1.6F * scale;
  const float rise = 2 * scale;
  const float cx = rtl ? box.x + p + e : box.x + box.width - (p + e);
  const float cy = box.y + box.height / 2;
  // Small scales would thin the stroke below a pixel: at 0.5 the product is 0.65, so 1 is used.
  const float width = std::max(1.3F * scale, 1.0F);
  // The values are matched to the struct by position. The last one is the end inset: with 5, 8 and
  // 6 it is 19, so the value ends at 181 in a box of 200, 5 short of the chevrons at 186.
  return {Point{cx, cy},
          {{Point{cx - e, cy - t}, Point{cx, cy - t - rise}, Point{cx + e, cy - t}}, width},
          {{Point{cx - e, cy + t}, Point{cx, cy + t + rise}, Point{cx + e, cy + t}}, width},
          px(12.5F, scale),
          px(5, scale) + p + q};
}

// The value is set against the chevrons, not the far side. Left to right its right end is fixed,
// so value_width must be that of the text as drawn, after any shortening.
float select_box_value_x(const Rect& box, const SelectBoxGeometry& geometry, float value_width, bool rtl) {
  return rtl ? box.x + geometry.end_inset : box.x + box.width - geometry.end_inset - value_width;
}

TextPlacement select_box_value(FontStore& fonts, const Rect& box, std::string_view value, float scale, bool rtl) {
  const SelectBoxGeometry g = select_box_geometry(box, scale, rtl);
  const float z = g.text_size;
  const float cy = g.chevron_centre.y;
  // Text with Mongolian letters stands upright: its measured length becomes the height of the
  // returned rectangle and its breadth comes from the text size. The baseline is left at 0, as the
  // rectangle carries the position.
  if (has_mongolian_letters(value)) {
    // The length is held within the box's height, but the text itself is passed on whole, unlike
    // the shortened value below.
    const float length = std::min(std::ceil(text_width(fonts, value, z, 0)), box.height - px(6, scale));
    const float breadth = z + px(4, scale);
    const float left = rtl ? box.x + g.end_inset : box.x + box.width - g.end_inset - breadth;
    return {std::string(value), left, 0, z, 0, Rect{left, cy - length / 2, breadth, length}};
  }
  // Room is kept for the chevrons at one end and a margin at the other. With an end inset of 19
  // and a margin of 8, a box of 200 leaves 173; a box of 30 leaves only 3, which is raised to the
  // text size.
  const float limit = std::max(box.width - g.end_inset - px(8, scale), z);
  std::string shown = settings_layout::ellipsize_text(fonts, value, limit, z, 0);
  // Measured again after the shortening, since the x position depends on what is really shown.
  const float width = text_width(fonts, shown, z, 0);
  const float x = select_box_value_x(box, g, width, rtl);
  const float baseline = centred_baseline(fonts, shown, z, cy);
  return {std::move(shown), x, baseline, z, 0, {}};
}

void draw_select_box(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view value, bool enabled,
                     float scale, bool rtl, const ToolWindowColors& palette) {
  const SelectBoxGeometry g = select_box_geometry(box, scale, rtl);
  PathBuilder chevrons;
  // Both chevrons go into one path as separate open lines, so one stroke call with the upper
  // mark's width serves both; the geometry gives the two the same width.
  for (const MarkStroke* mark : {&g.up, &g.down}) {
    chevrons.move_to(mark->points[0].x, mark->points[0].y);
    chevrons.line_to(mark->points[1].x, mark->points[1].y);
    chevrons.line_to(mark->points[2].x, mark->points[2].y);
  }
  if (const auto path = std::move(chevrons).finish()) stroke_path_round(target, *path, secondary_text(palette), g.up.width);
  // The placement works out the geometry again from the same box, scale and direction, so it
  // agrees with the chevrons above. Only the value's colour follows the enabled state.
  draw_placed(target, fonts, select_box_value(fonts, box, value, scale, rtl),
              enabled ? text(palette) : secondary_text(palette));
}

TextPlacement value_text_placement(FontStore& fonts, const Rect& box, std::string_view text, float text_size_dip,
                                   bool top_aligned, bool rtl, float scale) {
  const float z = nearest(text_size_dip * scale);
  const float inset = px(10, scale);
  // Both insets are taken off before shortening, so a value that is cut still keeps its margin at
  // the far end.
  std::string shown = settings_layout::ellipsize_text(fonts, text, box.width - 2 * inset, z, 0);
  const float width = text_width(fonts, shown, z, 0);
  const float x = rtl ? box.x + box.width - inset - width : box.x + inset;
  // Top-aligned text hangs from the box's top and does not move when the box grows: with an inset
  // of 7 and a size of 12 its centre is 14.8 below the top. Otherwise it follows the middle of the
  // box.
  const float centre = top_aligned ? box.y + px(7, scale) + 0.65F * z : box.y + box.height / 2;
  const float baseline = centred_baseline(fonts, shown, z, centre);
  return {std::move(shown), x, baseline, z, 0, {}};
}

void draw_value_text(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view text, float text_size_dip,
                     bool top_aligned, bool rtl, float scale, const ToolWindowColors& palette) {
  draw_placed(target, fonts, value_text_placement(fonts, box, text, text_size_dip, top_aligned, rtl, scale),
              secondary_text(palette));
}

// Returns one chip per name, in the given order. The order runs left to right in both directions;
// only the group's side changes. With a margin of 10 and a gap of 6, names of 20 and 30 give chips
// of 40 and 50, 96 in total, so in a left-to-right box of 200 at x 0 they start at 104 and 150 and
// end at 200.
std::vector<Rect> segmented_chip_rects(const std::vector<float>& name_widths, const Rect& box, bool rtl, float scale) {
  const float margin = px(10, scale);
  const float gap = px(6, scale);
  const float height = px(23, scale);
  std::vector<float> widths;
  float total = 0;
  for (const float name : name_widths) {
    widths.push_back(std::ceil(name + 2 * margin));
    total += widths.back();
  }
  // The size is unsigned, so taking 1 from an empty list would wrap round to a huge number of
  // gaps.
  if (!widths.empty()) total += static_cast<float>(widths.size() - 1) * gap;
  float x = rtl ? box.x : box.x + box.width - total;
  const float top = nearest(box.y + box.height / 2 - height / 2);
  std::vector<Rect> chips;
  for (const float w : widths) {
    chips.push_back({x, top, w, height});
    x += w + gap;
  }
  return chips;
}

void draw_segmented_control(Pixmap& target, FontStore& fonts, const std::vector<std::string>& keys, const Rect& box,
                            bool rtl, float emphasis, float scale, const ToolWindowColors& palette) {
  const float z = px(12, scale);
  std::vector<float> name_widths;
  // Widths, chips and keys share one index in the loop below, so each key must add exactly one
  // width, measured at the size it is drawn with.
  for (const std::string& key : keys) name_widths.push_back(text_width(fonts, key, z, 0));
  const std::vector<Rect> chips = segmented_chip_rects(name_widths, box, rtl, scale);
  // Fill and ink both start from the card colour and use the same emphasis, so a chip and its name
  // fade together.
  const Color fill = mix(card(palette), field(palette), emphasis);
  const Color ink = mix(card(palette), text(palette), emphasis);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const Rect& chip = chips[i];
    fill_rounded_rect(target, chip, px(6, scale), fill);
    const float x = chip.x + nearest((chip.width - name_widths[i]) / 2);
    draw_text_centred_on(target, fonts, keys[i], x, chip.y + chip.height / 2, z, ink);
  }
}

namespace {

// A line is left out when it lies wholly above the window or starts at or below its bottom.
bool line_is_visible(const Pixmap& target, float top, float height) {
  // A line at -20 that is 20 high ends exactly at 0 and is left out.
  return top + height > 0 && top < static_cast<float>(target.height());
}

// Draws one vertical line by writing it horizontally into a picture of its own and turning that
// onto the target. A picture that does not fit or cannot be made leaves out this column alone.
void draw_column(Pixmap& target, FontStore& fonts, const settings_layout::TextBlockLine& line, float left, float top,
                 const settings_layout::TextBlockLayout& block, const Color& colour) {
  // The sides are swapped here: the column's height on the page is the length of the horizontal
  // picture, and its breadth is the picture's height. Rounding up keeps a part pixel from being
  // cut off.
  const float across = std::ceil(line.height);
  const float along = std::ceil(line.width);
  // The size is tested before it is converted to integers and memory is asked for.
  if (!offscreen_fits(across, along)) return;
  auto column = Pixmap::create(static_cast<std::uint32_t>(across), static_cast<std::uint32_t>(along));
  if (!column) return;
  draw_text_at(*column, fonts, line.text, 2 * block.scale, line.width / 2 + 5 * block.scale, block.font_size, colour,
               0, BaseDirection::LeftToRight);
  // A clockwise turn takes the picture's top left corner to the column's top right, which is why
  // the right edge is passed as x.
  draw_turned_clockwise(target, *column, left + line.x + line.width, top + line.y);
}

}  // namespace

void paint_text_block_box(Pixmap& target, FontStore& fonts, const Rect& box,
                          const settings_layout::TextBlockLayout& block, std::string_view placeholder, float scale,
                          const ToolWindowColors& palette) {
  const float r = px(8, scale);
  fill_rounded_rect(target, box, r, border(palette));
  fill_rounded_rect(target, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, std::max(r - 1, 0.0F), card(palette));
  // This also holds for a block with no lines at all, so a missing text and one made only of empty
  // lines both show the placeholder.
  const bool empty = std::ranges::all_of(block.lines, [](const auto& line) { return line.text.empty(); });
  if (empty) {
    // The frame is already painted, so without a placeholder an empty box remains.
    if (placeholder.empty()) return;
    const float z = px(11, scale);
    const float x = box.x + nearest((box.width - text_width(fonts, placeholder, z, 0)) / 2);
    draw_text_centred_on(target, fonts, placeholder, x, box.y + box.height / 2, z, secondary_text(palette));
    return;
  }
  for (const auto& line : block.lines) {
    if (!line_is_visible(target, box.y + line.y, line.height)) continue;
    if (block.vertical) {
      // The box's corner is passed without the line's offset, because draw_column adds that
      // itself.
      draw_column(target, fonts, line, box.x, box.y, block, text(palette));
      continue;
    }
    // The baseline lies nine tenths of the font size below the line's top, 18 for a size of 20.
    // Direction is taken from each line, so one block can mix both.
    draw_text_at(target, fonts, line.text, box.x + line.x, box.y + line.y + 0.9F * block.font_size, block.font_size,
                 text(palette), 0, line.rtl ? BaseDirection::RightToLeft : BaseDirection::LeftToRight);
  }
}

}  // namespace tavn::settings_paint
