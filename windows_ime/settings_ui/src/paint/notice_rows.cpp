// SPDX-License-Identifier: Apache-2.0
// The bodies of rows drawn by their kind: key rows, notices, tags, progress and text blocks.
#include <algorithm>
#include <cmath>
#include <variant>

#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_row_parts.h"
#include "paint/custom_rows.h"

namespace tavn::settings_paint {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::px;

// Draws the part of a settings row that depends on its kind. paint_row_kind_body looks up the
// row's rectangle, picks the painter for the variant held in the row, and then adds a text block
// if the layout made one. Notices, tags, progress bars and text blocks start slightly above the
// rectangle's bottom and reach below it, so the space under the row must be reserved by the
// layout; extra_height in the page painter accounts for the same space. Colours come from the
// palette, and lengths are scaled through px.
void draw_line(Pixmap& target, FontStore& fonts, std::string_view line, float x, float baseline, float size,
               const Color& colour) {
  draw_text_line(target, fonts, line, x, baseline, size, colour, BaseDirection::Automatic, 0);
}

// Tone 1 and any unknown value share the default accent colour.
Color tone_colour(std::uint8_t tone, const ToolWindowColors& palette) {
  switch (tone) {
    case 0: return secondary_text(palette);
    case 2: return warning_tone(is_dark(palette));
    case 3: return error_tone(is_dark(palette));
    default: return accent(palette);
  }
}

void paint_notice(Pixmap& target, FontStore& fonts, const kinds::Notice& notice, const Rect& row, float scale,
                  const ToolWindowColors& palette) {
  const float line_pitch = px(20, scale);
  // A notice without lines keeps the height of one line, so its box never collapses.
  const float line_count = static_cast<float>(std::max<std::size_t>(notice.lines.size(), 1));
  // The box starts 10 above the row's bottom. At scale 1, three lines give a height of 3 * 20 + 12
  // = 72, the same figure extra_height returns for this kind.
  const Rect block{row.x, row.bottom() - px(10, scale), row.width, line_count * line_pitch + px(12, scale)};
  const Color tone = tone_colour(notice.tone, palette);
  fill_rounded_rect(target, block, px(8, scale), blend(card(palette), 0.9F, tone, 0.1F));
  const float bar_top = block.y + px(6, scale);
  // The bar is inset by 6 at top and bottom, with a floor of 1 so that its height cannot become
  // zero or negative.
  fill_box(target, Rect{block.x, bar_top, px(3, scale), std::max(block.bottom() - px(6, scale) - bar_top, 1.0F)},
           tone);
  if (notice.lines.empty()) return;
  const float left = block.x + px(14, scale);
  const float text_x = left + px(14, scale);
  // Half of the 12 of padding plus three quarters of a line pitch: at scale 1 the first baseline
  // lies 6 + 15 = 21 below the box's top, and later ones follow at steps of 20.
  float baseline = block.y + px(12, scale) / 2 + 0.75F * line_pitch;
  // The disc is centred a little above the baseline, so it sits beside the first line's letters
  // rather than under them.
  fill_disc(target, left + px(4, scale), baseline - px(4.5F, scale), px(4, scale), tone);
  draw_line(target, fonts, notice.lines.front(), text_x, baseline, px(13, scale), text(palette));
  // The first line acts as the heading; the rest are smaller and use the secondary colour.
  for (std::size_t i = 1; i < notice.lines.size(); ++i) {
    baseline += line_pitch;
    draw_line(target, fonts, notice.lines[i], text_x, baseline, px(12, scale), secondary_text(palette));
  }
}

struct TagColours {
  Color pill;
  Color ink;
};

// Pill and ink are chosen as a pair to keep the text legible; kinds other than 1 to 3 get the
// quiet default pair.
TagColours tag_colours(std::uint64_t kind, const ToolWindowColors& palette) {
  switch (kind) {
    case 1: return {field(palette), text(palette)};
    case 2: return {strong_accent_tint(palette), text(palette)};
    case 3: return {accent(palette), on_accent(palette)};
    default: return {window_background(palette), secondary_text(palette)};
  }
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The two bytes
// C3 A9 therefore count as one.
std::size_t code_points(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

void paint_tags(Pixmap& target, FontStore& fonts, const kinds::TagList& tags, const Rect& row, float scale,
                const ToolWindowColors& palette) {
  const float status_size = px(12, scale);
  float status_width = text_advance(fonts, tags.status, status_size, 0);
  // When shaping yields no usable width, including NaN, the width is guessed at 7 per code point.
  // The text is right-aligned, so a zero width would push it past its intended end.
  if (!(status_width > 0.0F)) status_width = static_cast<float>(code_points(tags.status)) * px(7, scale);
  // The status ends 40 + 16 short of the row's right edge, on the row's first line, while the
  // pills sit at its foot.
  draw_line(target, fonts, tags.status, row.right() - (px(40, scale) + px(16, scale)) - status_width,
            row.y + px(24, scale), status_size, secondary_text(palette));

  const float size = px(11, scale);
  const float pad = px(9, scale);
  const float height = px(22, scale);
  const float top = row.bottom() - px(6, scale);
  float x = row.x;
  for (const settings_model::RowTag& tag : tags.tags) {
    // Rounded up so the text cannot outgrow its pill. At scale 1, a text 30.4 wide gives 30.4 + 18
    // = 48.4, hence a pill of 49, and the next pill starts 55 further on.
    const float width = std::ceil(settings_layout::text_width(fonts, tag.text, size, 0) + 2 * pad);
    const TagColours colours = tag_colours(tag.kind, palette);
    fill_rounded_rect(target, Rect{x, top, width, height}, height / 2, colours.pill);
    draw_line(target, fonts, tag.text, x + pad, top + height / 2 + px(4, scale), size, colours.ink);
    x += width + px(6, scale);
  }
}

void paint_progress(Pixmap& target, FontStore& fonts, const kinds::Progress& progress, const Rect& row, float scale,
                    const ToolWindowColors& palette) {
  const Rect track{row.x, row.bottom() - px(10, scale), row.width, px(6, scale)};
  const float radius = track.height / 2;
  // The function needs its namespace here because the local rectangle of the same name hides it.
  fill_rounded_rect(target, track, radius, settings_paint::track(palette));
  // clamp would pass NaN through, so NaN is turned into an empty bar first.
  const float fraction = std::isnan(progress.fraction) ? 0.0F : std::clamp(progress.fraction, 0.0F, 1.0F);
  if (fraction > 0.0F) {
    // A started bar is at least as wide as it is high, so its rounded ends keep their shape: at
    // scale 1, 1% of 300 would be 3 but is drawn as 6.
    fill_rounded_rect(target, Rect{track.x, track.y, std::max(track.width * fraction, px(6, scale)), track.height},
                      radius, accent(palette));
  }
  draw_line(target, fonts, progress.text, row.x, track.bottom() + 0.8F * px(20, scale), px(12, scale),
            secondary_text(palette));
}

// Full strength takes a value that is present, holds a toggle and is on, in an enabled row. A
// missing value or one of another type counts as off.
float toggle_keys_emphasis(const settings_model::PageRow& row, const settings_model::RowValue* value) {
  const bool on = value != nullptr && value->as_toggle().value_or(false);
  return on && row.enabled ? 1.0F : 0.45F;
}

}  // namespace

void paint_row_kind_body(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                         const settings_model::RowValue* value, const settings_layout::PageLayout& layout, float scale,
                         const ToolWindowColors& palette) {
  if (row_index >= layout.row_rects.size()) return;
  const Rect& rect = layout.row_rects[row_index];
  // At most one branch runs, since the variant holds one kind. Kinds not named here draw nothing
  // at this point but may still have a block below.
  if (const auto* caps = std::get_if<kinds::KeyCaps>(&row.kind)) {
    draw_segmented_control(target, fonts, caps->keys, rect, layout.rtl, 1.0F, scale, palette);
  } else if (const auto* keys = std::get_if<kinds::ToggleKeys>(&row.kind)) {
    draw_segmented_control(target, fonts, keys->keys, rect, layout.rtl, toggle_keys_emphasis(row, value), scale,
                           palette);
  } else if (const auto* notice = std::get_if<kinds::Notice>(&row.kind)) {
    paint_notice(target, fonts, *notice, rect, scale, palette);
  } else if (const auto* tags = std::get_if<kinds::TagList>(&row.kind)) {
    paint_tags(target, fonts, *tags, rect, scale, palette);
  } else if (const auto* progress = std::get_if<kinds::Progress>(&row.kind)) {
    paint_progress(target, fonts, *progress, rect, scale, palette);
  }
  // Tested apart from the kind, so a row of any kind can carry a text block. The layout has
  // already measured its height.
  if (row_index < layout.row_blocks.size() && layout.row_blocks[row_index]) {
    const settings_layout::TextBlockLayout& block = *layout.row_blocks[row_index];
    const Rect box{rect.x, rect.bottom() - px(10, scale), rect.width, block.height};
    paint_text_block_box(target, fonts, box, block, row.hint, scale, palette);
  }
}

}  // namespace tavn::settings_paint
