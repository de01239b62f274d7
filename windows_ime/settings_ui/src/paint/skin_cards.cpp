// SPDX-License-Identifier: Apache-2.0
#include "paint/skin_cards.h"

#include <algorithm>
#include <utility>

#include "gfx/paint.h"
#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/candidate_miniature.h"
#include "paint/candidate_preview_settings.h"
#include "paint/control_shapes.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;

// The miniature shows two candidates in the expanded grid at the default text size, laid out no
// wider than this, so that thirteen of them stay cheap.
constexpr float kSampleSizeDip = 18.0F;
constexpr float kWidthLimitDip = 220.0F;
constexpr std::uint8_t kPanelPadding = 10;
constexpr std::uint8_t kPanelRadius = 8;
constexpr float kBackdropTint = 0.12F;

// A skin without a backdrop gets a flat fill in the window's own field colour and no outline. One
// with a backdrop is painted from its own colours: the background at two opposite corners, a mix
// with the accent halfway between them, and an outline in that mix.
void paint_area(Pixmap& target, const SkinCardGeometry& g, const ThemeColors& skin, const ToolWindowColors& palette) {
  if (!skin.backdrop) {
    fill_rounded_rect(target, g.area, g.area_radius, field(palette));
    return;
  }
  const Color tinted = mix(skin.bg, skin.accent, kBackdropTint);
  // With no outline path the gradient is skipped, while the stroke below is still attempted.
  if (const auto outline = rounded_box_path(g.area, g.area_radius)) {
    LinearGradient gradient;
    gradient.start = {g.area.x, g.area.y};
    gradient.end = {g.area.right(), g.area.bottom()};
    gradient.stops = {{0.0F, skin.bg}, {0.5F, tinted}, {1.0F, skin.bg}};
    fill_path(target, *outline, Paint{std::move(gradient)});
  }
  // The width is not passed through px, so it stays 1 at every scale, unlike the selection ring's.
  stroke_rounded_rect(target, g.area, g.area_radius, 1.0F, tinted);
}

// Describes the miniature by skin, sample texts, language and scale alone. Selection and direction
// are not part of it, so a card asks for the same picture whether or not it is selected.
MiniatureRequest skin_card_request(const ThemeColors& skin, const UiTables& catalog, float scale) {
  MiniatureRequest request;
  request.skin = skin;
  // The array returned here lives until the loop ends, and the non-const reference lets each
  // string be moved into its entry instead of copied.
  for (std::string& sample : skin_card_samples(catalog)) {
    CandidateEntry entry;
    entry.text = std::move(sample);
    request.candidates.push_back(std::move(entry));
  }
  request.language = preview_language(interface_code(catalog));
  request.arrangement = CandidateArrangement::Grid;
  request.font_size = static_cast<std::uint8_t>(kSampleSizeDip);
  // The skin's own vertical padding and item gap, as the candidate window lays it out.
  request.metrics = pack_layout_metrics(kPanelPadding, kPanelRadius, skin.bubble ? skin.bubble->min_vertical_padding : 0,
                                        skin.bubble ? skin.bubble->min_item_gap : 0);
  // Like the font size, this limit goes in unscaled; the scale enters the request only through the
  // dpi.
  request.width_limit = kWidthLimitDip;
  request.dpi = miniature_dpi(scale);
  return request;
}

void paint_miniature_into(Pixmap& target, FontStore& fonts, const SkinCardGeometry& g, const ThemeColors& skin,
                          const UiTables& catalog, float scale) {
  // When no image comes back the card simply lacks its miniature; the caller still paints the
  // badge and label.
  const auto image = cached_miniature(fonts, skin_card_request(skin, catalog, scale));
  if (!image) return;
  const Rect box =
      skin_miniature_box(static_cast<float>(image->width()), static_cast<float>(image->height()), g.area, scale);
  // One factor serves both axes, which keeps the proportions. An image 200 wide in a box 100 wide
  // gives 0.5, so its right edge lands at box.x + 100.
  const float k = box.width / static_cast<float>(image->width());
  report_paint_call("skin_miniature", box);
  draw_pixmap(target, 0, 0, *image, 1.0F, BlendMode::SourceOver, FilterQuality::Bicubic,
              Transform{k, 0.0F, 0.0F, k, box.x, box.y});
}

void paint_label(Pixmap& target, FontStore& fonts, const SkinCardGeometry& g, std::string_view label, bool selected,
                 const ToolWindowColors& palette) {
  // The label is cut at its first line break before fitting, so later lines never count towards
  // the width; without a break, find returns npos and the whole label is kept.
  const std::string shown =
      settings_layout::ellipsize_text(fonts, label.substr(0, label.find('\n')), g.area.width, g.label_size, 0);
  const float width = settings_layout::text_width(fonts, shown, g.label_size, 0);
  // A text 60 wide in an area of 100 starts 20 in. The lower bound of 0 keeps a text wider than
  // the area from starting left of it.
  const float x = g.area.x + std::max((g.area.width - width) / 2, 0.0F);
  const Color& colour = selected ? text(palette) : secondary_text(palette);
  report_paint_call("skin_card_label", {x, g.label_middle, width, 0.0F}, selected, shown, g.label_size, colour);
  draw_text_centred_on(target, fonts, shown, x, g.label_middle, g.label_size, colour);
}

}  // namespace

// For a card of 120 × 100 at the origin and scale 1, the area is {4, 4, 112, 70} and the ring {0,
// 0, 120, 78}, so the ring runs 4 outside the area on all four sides. Its radius of 8 + 4 = 12
// keeps the two roundings concentric. The label's middle is 74 + 4 + 9 = 87, halfway between the
// ring's bottom at 78 and a 4-unit margin above the card's bottom, at 96.
SkinCardGeometry skin_card_geometry(const Rect& card, bool rtl, float scale) {
  const float m = px(4, scale);
  const float band = px(22, scale);
  const float r = px(8, scale);
  const float s3 = px(3, scale);
  SkinCardGeometry g;
  g.area = {card.x + m, card.y + m, card.width - 2 * m, card.height - 2 * m - band};
  g.area_radius = r;
  g.ring = {card.x, card.y, card.width, card.height - band};
  g.ring_radius = r + m;
  g.ring_width = px(2, scale);
  const float bottom = g.area.bottom() - s3;
  // The point is the right end of the badge in both directions, so the mirrored case adds the
  // badge's 16 units: with the area starting at x = 4 it gives 23, and the badge spans 7 to 23, 3
  // units in from the left edge.
  g.badge_corner = rtl ? Point{g.area.x + s3 + px(16, scale), bottom} : Point{g.area.right() - s3, bottom};
  g.label_middle = g.area.bottom() + m + (band - m) / 2;
  g.label_size = px(12, scale);
  return g;
}

// "2. word" gives "word", and a text without the separator comes back whole. The result points
// into the argument's characters, so it must not outlive them.
std::string_view without_list_number(std::string_view text) {
  constexpr std::string_view kSeparator = ". ";
  const std::size_t at = text.find(kSeparator);
  return at == std::string_view::npos ? text : text.substr(at + kSeparator.size());
}

std::array<std::string, 2> skin_card_samples(const UiTables& catalog) {
  return {std::string(without_list_number(ui_text(catalog, "preview.cand.2"))),
          std::string(without_list_number(ui_text(catalog, "preview.cand.3")))};
}

Rect skin_miniature_box(float image_width, float image_height, const Rect& area, float scale) {
  // The last argument is the margin of both edges together, 8 units for 4 on each side.
  return fit_image_in(image_width, image_height, area, 2 * px(4, scale));
}

// The badge comes after the area and the miniature because it sits inside the area and would
// otherwise be covered by them.
void paint_candidate_preview(Pixmap& target, FontStore& fonts, const SkinCard& card, float scale,
                             const ToolWindowColors& palette, const UiTables& catalog) {
  const SkinCardGeometry g = skin_card_geometry(card.box, card.rtl, scale);
  if (card.selected) stroke_rounded_rect(target, g.ring, g.ring_radius, g.ring_width, accent(palette));
  paint_area(target, g, card.skin, palette);
  paint_miniature_into(target, fonts, g, card.skin, catalog, scale);
  if (card.selected) {
    draw_check_badge(target, g.badge_corner.x, g.badge_corner.y, scale, accent(palette), on_accent(palette));
  }
  paint_label(target, fonts, g, card.label, card.selected, palette);
}

}  // namespace tavn::settings_paint
