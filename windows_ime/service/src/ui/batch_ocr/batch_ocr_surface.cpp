// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's surface: everything the window paints itself, under its child controls.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/panel_drawing.h"
#include "gfx/path.h"
#include "gfx/picture_size.h"
#include "gfx/rect_fill.h"
#include "gfx/text_shaping.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_canvas.h"
#include "gfx/tool_window/tool_roles.h"
#include "ime_core/base/utf8.h"
#include "ui/batch_ocr/batch_ocr_painting.h"
#include "ui/batch_ocr/batch_ocr_text.h"

namespace tavn {
namespace {

// Paints the window's own picture from back to front: the ground, the title and dividers, then
// either the parts that go with rows or the empty-list picture, then the border and, with an
// overlay, the card over it all. Positions come from window.layout, already in pixels, while
// radii, text sizes and the card's measures are written for 96 dpi and multiplied by s. The caller
// gathers the texts with batch_ocr_surface_texts and passes them in, so the painting itself looks
// up no catalog.
void fill_all(Pixmap& target, const Color& colour) {
  fill_rect_path(target, 0, 0, static_cast<float>(target.width()), static_cast<float>(target.height()), colour);
}

// A frame of corner brackets around a page with a folded corner, centred over the empty list.
void paint_empty_picture(Pixmap& target, const BatchOcrLayout& layout, float width, float s, const Color& colour) {
  const float cx = width / 2.0F;
  // Midway between the two lines, raised by 21 units: lines at 48 and 448 with s = 1 give 248 - 21
  // = 227.
  const float cy = (layout.header_line_y + layout.footer_line_y) / 2.0F - 21.0F * s;
  // x and y turn offsets from the picture's centre into pixels, so the shapes below scale as one.
  const auto x = [&](float dip) { return cx + dip * s; };
  const auto y = [&](float dip) { return cy + dip * s; };

  PathBuilder brackets;
  // Each bracket: its outer arm, the rounded corner, its other arm, by the corner's signs.
  for (const float sx : {-1.0F, 1.0F}) {
    for (const float sy : {-1.0F, 1.0F}) {
      // For sx = sy = -1, the top left bracket, the path runs from (-18.5, -8) up to (-18.5, -14),
      // curves to (-14, -18.5) with the corner itself as control point, and ends at (-7, -18.5).
      brackets.move_to(x(sx * 18.5F), y(sy * 8.0F));
      brackets.line_to(x(sx * 18.5F), y(sy * 14.0F));
      brackets.quad_to(x(sx * 18.5F), y(sy * 18.5F), x(sx * 14.0F), y(sy * 18.5F));
      brackets.line_to(x(sx * 7.0F), y(sy * 18.5F));
    }
  }
  stroke_round_path(target, std::move(brackets), colour, 2.4F * s);

  // The outline starts at (1, -12) and runs anticlockwise, down the left side and along the
  // bottom, to (9, -4).
  PathBuilder page;
  page.move_to(x(1), y(-12));
  page.line_to(x(-6), y(-12));
  page.quad_to(x(-8), y(-12), x(-8), y(-10));
  page.line_to(x(-8), y(9));
  page.quad_to(x(-8), y(11), x(-6), y(11));
  page.line_to(x(7), y(11));
  page.quad_to(x(9), y(11), x(9), y(9));
  page.line_to(x(9), y(-4));
  // Closing draws the slanted edge from (9, -4) back to (1, -12), where the corner is folded.
  page.close();
  // The fold is a second, open subpath just inside that edge, stroked together with the outline.
  page.move_to(x(0.5F), y(-11));
  page.line_to(x(0.5F), y(-5));
  page.quad_to(x(0.5F), y(-3), x(2.5F), y(-3));
  page.line_to(x(8), y(-3));
  stroke_round_path(target, std::move(page), colour, 2.1F * s);
}

void paint_rows_parts(Pixmap& target, const BatchOcrWindow& window, float s, float thickness, const ToolRoles& roles,
                      FontStore& fonts) {
  const BatchOcrLayout& layout = window.layout;
  // Both ends are rounded as the horizontal dividers are, so the vertical one meets them without a
  // gap or a blurred edge.
  const float top = std::round(layout.header_line_y);
  fill_rect_path(target, std::round(layout.divider_x), top, thickness, std::round(layout.footer_line_y) - top,
                 roles.divider);
  // The index is checked against the rows, as it is used to read one of them.
  if (window.selection && *window.selection < window.view.rows.size()) {
    paint_status_line(target, fonts, window.view.rows[*window.selection].label, layout.file_name_rect, 13.0F * s,
                      roles.text, true, 0.0F);
  }
  fill_tool_round_rect(target, layout.tab_strip_rect, 7.0F * s, roles.panel);
  // Only the text tab gets a panel behind the pane; the preview lies on the window's ground.
  if (window.result_tab == kBatchResultTextTab) fill_tool_round_rect(target, layout.pane_rect, 8.0F * s, roles.panel);

  fill_tool_round_rect(target, layout.progress_rect, 3.0F * s, roles.track);
  if (window.view.done_count > 0) {
    // At least 1, so the division holds even when no page is included. With 3 done of 12 included
    // the bar takes a quarter of the track.
    const auto included = static_cast<float>(std::max<std::uint64_t>(included_count(window.view), 1));
    PixelBox done = layout.progress_rect;
    done.width *= static_cast<float>(window.view.done_count) / included;
    fill_tool_round_rect(target, done, 3.0F * s, roles.accent);
  }
}

void paint_card(Pixmap& target, float width, float height, float s, const ToolRoles& roles,
                const BatchOcrSurfaceTexts& texts, FontStore& fonts) {
  fill_all(target, roles.window);
  // Centred by half its size, 224 and 108: in a 1000 × 700 picture with s = 1 it starts at (276,
  // 242).
  const PixelBox card{width / 2.0F - 224.0F * s, height / 2.0F - 108.0F * s, 448.0F * s, 216.0F * s};
  fill_tool_round_rect(target, card, 12.0F * s, roles.panel);
  stroke_rounded_rect(target, card.x, card.y, card.width, card.height, 12.0F * s, roles.border, 1.0F * s);
  // A margin of 24 on each side leaves 448 - 48 = 400 for the text, the width the body is wrapped
  // to below. Change them together.
  const float x = card.x + 24.0F * s;
  paint_status_line(target, fonts, texts.card_title, {x, card.y + 18.0F * s, 400.0F * s, 28.0F * s}, 14.0F * s,
                    roles.text, true, 0.0F);
  // The body starts 58 below the card's top and each line takes 22, so a seventh line ends at 212
  // of the card's 216.
  float y = card.y + 58.0F * s;
  for (const std::string& line : wrap_by_characters(fonts, texts.card_body, 12.0F * s, 400.0F * s)) {
    paint_status_line(target, fonts, line, {x, y, 400.0F * s, 22.0F * s}, 12.0F * s, roles.text, false, 0.0F);
    y += 22.0F * s;
  }
}

}  // namespace

// The title is looked up at every call; the card's two texts stay empty for an overlay other than
// the two handled here.
BatchOcrSurfaceTexts batch_ocr_surface_texts(const BatchOcrWindow& window) {
  BatchOcrSurfaceTexts texts{batch_ocr_text(window, "batch_ocr.title"), {}, {}};
  if (window.overlay == BatchOverlay::RemoveRow) {
    texts.card_title = batch_ocr_text(window, "batch_ocr.remove");
    texts.card_body = batch_ocr_text(window, "batch_ocr.remove_body");
  } else if (window.overlay == BatchOverlay::ChangeLanguage) {
    texts.card_title = batch_ocr_text(window, "batch_ocr.language");
    texts.card_body = batch_ocr_text(window, "batch_ocr.language_body");
  }
  return texts;
}

std::vector<std::string> wrap_by_characters(FontStore& fonts, std::string_view text, float size, float max_width) {
  std::vector<std::string> lines;
  std::string line;
  // Walks whole code points, so a line never breaks inside a multi-byte character.
  CodePointWalk walk(text);
  while (!walk.done()) {
    std::string_view character;
    (void)walk.next(character);
    std::string longer = line + std::string(character);
    // The whole longer line is measured, not the character alone. The empty check keeps an
    // over-wide first character from pushing an empty line before it.
    if (!line.empty() && text_advance(fonts, longer, size, 0) > max_width) {
      lines.push_back(std::move(line));
      line.assign(character);
    } else {
      line = std::move(longer);
    }
  }
  // The last line has not been pushed yet; an empty text gives no lines at all.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::optional<Pixmap> paint_batch_ocr_surface(const BatchOcrWindow& window, float width, float height,
                                              const ToolWindowColors& colors, const BatchOcrSurfaceTexts& texts,
                                              FontStore& fonts) {
  const std::optional<PictureSize> size = picture_size_at_least_one(width, height);
  if (!size) return std::nullopt;
  std::optional<Pixmap> picture = Pixmap::create(size->width, size->height);
  if (!picture) return std::nullopt;
  // From here on the picture's own size counts, not the one asked for, which may have been below
  // 1.
  const float w = static_cast<float>(size->width);
  const float h = static_cast<float>(size->height);
  const float s = batch_ocr_scale(window.dpi);
  const ToolRoles roles = tool_roles(colors);
  const BatchOcrLayout& layout = window.layout;

  fill_all(*picture, roles.window);
  paint_status_line(*picture, fonts, texts.title, layout.title_rect, 14.0F * s, roles.text, true, 0.0F);
  // Whole pixels and at least one: s = 1.25 gives 1, s = 1.5 gives 2.
  const float thickness = std::max(std::round(s), 1.0F);
  for (const float line_y : {layout.header_line_y, layout.footer_line_y}) {
    fill_rect_path(*picture, 0, std::round(line_y), w, thickness, roles.divider);
  }
  if (!window.view.rows.empty()) {
    paint_rows_parts(*picture, window, s, thickness, roles, fonts);
  } else {
    paint_empty_picture(*picture, layout, w, s, roles.text_muted);
  }
  stroke_rounded_rect(*picture, 0, 0, w, h, 12.0F * s, roles.border, 1.0F);
  // Has to come last, since paint_card first fills the whole picture with the window colour.
  if (window.overlay != BatchOverlay::None) paint_card(*picture, w, h, s, roles, texts, fonts);
  return picture;
}

}  // namespace tavn
