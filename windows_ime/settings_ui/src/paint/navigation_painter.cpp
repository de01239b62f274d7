// SPDX-License-Identifier: Apache-2.0
// The window behind the page: the background, the navigation column with the backdrop band that
// melts into it, the header with the application's icon and name, and one entry per page.
#include <cmath>
#include <cstdint>
#include <utility>

#include "gfx/backdrop_catalog.h"
#include "gfx/paint.h"
#include "gfx/text_shaping.h"
#include "paint/icons.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::Rect;

// Paints the window from back to front: the whole target is cleared, the navigation column is
// filled, the optional picture band is laid over its top, and the header and entries come last.
// Each step covers what lies beneath it, so the order in paint_navigation matters. The steps share
// the read-only FrameInputs, which carries the target, layout, fonts, colours and scale.
// Right-to-left frames mirror the positions inside the column.
constexpr std::string_view kProductName = "Tavn Type";

void clear_window(const FrameInputs& frame) {
  const Color& c = window_background(frame.colours);
  // Colour channels are multiplied by alpha before packing, and the resulting word overwrites each
  // pixel instead of being blended with old content.
  const std::uint32_t word =
      pack_pixel({color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)});
  for (std::uint32_t& pixel : frame.target.words()) pixel = word;
}

// Draws the picture, then a dark scrim, then a gradient into the column colour. The band number 0
// means no backdrop, and the plain column stays as it was filled.
void paint_backdrop_band(const FrameInputs& frame) {
  const std::uint8_t backdrop = frame.layout.backdrop_band;
  if (backdrop == 0) return;
  const SidebarSpec& band = backdrop_catalog().sidebar;
  const Rect& nav = frame.layout.nav_rect;
  const float height = std::ceil(frame.layout.nav_top + frame.s(band.fade_below));
  const float width = std::ceil(nav.width);
  // Written as a negated test so that NaN fails it too. The upper bound keeps the casts to 32-bit
  // integers below within range.
  if (!(height >= 1.0F && width >= 1.0F && height < 1e6F && width < 1e6F)) return;
  const auto image =
      backdrop_band_image(backdrop, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  // Reported before the null test, so a picture that could not be had still leaves a record, with
  // false as its flag.
  report_paint_call("backdrop_band_image", {nav.x, 0.0F, width, height}, image != nullptr);
  if (!image) return;
  draw_pixmap(frame.target, static_cast<int>(std::lround(nav.x)), 0, *image);
  if (is_dark(frame.colours) && std::isfinite(band.dark_scrim) && band.dark_scrim <= 1.0F) {
    fill_box(frame.target, {nav.x, 0.0F, width, height}, {0.0F, 0.0F, 0.0F, band.dark_scrim});
  }
  const float fade_top = frame.layout.nav_top - frame.s(band.fade_above);
  // An empty or inverted fade range has nothing to blend, so the picture is left with its hard
  // lower edge.
  if (!(fade_top < height)) return;
  const Color& column = navigation(frame.colours);
  Paint fade;
  LinearGradient gradient;
  gradient.start = {0.0F, fade_top};
  gradient.end = {0.0F, height};
  // Both stops use the column's own colour and differ in alpha, so the picture fades out without a
  // tint from another colour. At the band's bottom the fade meets the column fill with no visible
  // seam.
  gradient.stops = {{0.0F, at_alpha(column, 0.0F)}, {1.0F, column}};
  fade.shader = std::move(gradient);
  fill_rect(frame.target, tavn::Rect{nav.x, fade_top, nav.x + nav.width, height}, fade);
}

// Over a backdrop the title follows the picture's tone; a dark window keeps it white.
Color header_title_colour(const FrameInputs& frame) {
  const std::uint8_t backdrop = frame.layout.backdrop_band;
  if (backdrop != 0) {
    // A backdrop number without a catalogue entry falls through to the ordinary text colour.
    if (const BackdropItem* item = find_backdrop(backdrop_catalog(), static_cast<Backdrop>(backdrop))) {
      if (is_dark(frame.colours) || item->tone == BackdropTone::Dark) return {1.0F, 1.0F, 1.0F, 1.0F};
      return {31.0F / 255.0F, 35.0F / 255.0F, 41.0F / 255.0F, 1.0F};
    }
  }
  return text(frame.colours);
}

// Tries weight 2, which the title is drawn with, then weight 0. If neither gives a positive width,
// it estimates 6.3 times the size, so size 15 yields 94.5 and the right-to-left header can still
// be placed.
float product_name_width(FontStore& fonts, float size) {
  for (const std::uint8_t weight : {std::uint8_t{2}, std::uint8_t{0}}) {
    const float width = std::ceil(text_advance(fonts, kProductName, size, weight));
    if (width > 0.0F) return width;
  }
  return 6.3F * size;
}

void paint_header(const FrameInputs& frame) {
  const Rect& nav = frame.layout.nav_rect;
  const float icon = frame.s(22);
  const float gap = frame.s(8);
  const float size = frame.s(15);
  const float centre = frame.s(52);
  const float title_width = product_name_width(frame.fonts, size);
  const float group_width = icon + gap + title_width;
  // Icon, gap and title move as one group. With scaled values of 18, 22 and 8, a column from 0 to
  // 200 and a title 70 wide, the group is 100 wide. Left to right, the icon starts at 18 and the
  // title at 48; right to left, the title starts at 82 and the icon at 160.
  const float start = frame.rtl() ? nav.right() - frame.s(18) - group_width : nav.x + frame.s(18);
  const float icon_x = frame.rtl() ? start + group_width - icon : start;
  const float title_x = frame.rtl() ? start : start + icon + gap;
  const Rect icon_box{icon_x, settings_layout::nearest(centre - icon / 2), icon, icon};
  report_paint_call("draw_app_icon", icon_box);
  draw_app_icon(frame.target, icon_box, frame.s(5));
  draw_text_at(frame, kProductName, title_x, centred_baseline(frame.fonts, kProductName, size, 0, centre), size,
               header_title_colour(frame), 2);
}

void paint_entries(const FrameInputs& frame, std::span<const settings_model::SettingsPage> pages,
                   std::size_t current_page) {
  const auto& entries = frame.layout.frame_items;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Rect& e = entries[i].rect;
    Color ink = text(frame.colours);
    // The pill goes down before the icon and labels of the same entry, and the ink changes with it
    // so that both stay readable on the accent colour.
    if (i == current_page) {
      const float inset = frame.s(10);
      fill_rounded_rect(frame.target, {e.x + inset, e.y + frame.s(3), e.width - 2 * inset, e.height - frame.s(6)},
                        frame.s(9), accent(frame.colours));
      ink = on_accent(frame.colours);
    }
    // The layout may hold more entries than there are pages; such an entry has no icon to look up
    // and gets no labels.
    if (i >= pages.size()) continue;
    const float side = frame.s(18);
    // The 22 on the right equals the 10 + 12 on the left, so the icon keeps the same distance from
    // the entry's starting edge in both directions.
    const float x = frame.rtl() ? e.x + e.width - frame.s(22) - side : e.x + frame.s(10) + frame.s(12);
    const Rect icon_box{x, e.y + settings_layout::nearest((e.height - side) / 2), side, side};
    report_paint_call("paint_icon", icon_box, false, {}, static_cast<float>(pages[i].icon), ink);
    paint_icon(frame.target, pages[i].icon, icon_box, ink, frame.scale);
    if (i < frame.layout.nav_labels.size()) {
      for (const settings_layout::TextRun& run : frame.layout.nav_labels[i]) draw_run(frame, run, ink);
    }
  }
}

}  // namespace

void paint_navigation(const FrameInputs& frame, std::span<const settings_model::SettingsPage> pages,
                      std::size_t current_page) {
  clear_window(frame);
  fill_box(frame.target, frame.layout.nav_rect, navigation(frame.colours));
  paint_backdrop_band(frame);
  paint_header(frame);
  paint_entries(frame, pages, current_page);
}

}  // namespace tavn::settings_paint
