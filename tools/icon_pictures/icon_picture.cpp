// SPDX-License-Identifier: Apache-2.0
#include "icon_picture.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "text_ink_box.h"

namespace tavn::icons {
namespace {

// The corner's radius as a share of the side.
constexpr float kCornerShare = 0.25F;
// The glyph's ink reaches at most these shares of the side: further across, so that two letters
// side by side ("Мо") are not drawn smaller than one.
constexpr float kGlyphShareAcross = 0.8F;
constexpr float kGlyphShareDown = 0.7F;
// Bolder strokes than the interface's regular text, so the glyph still reads at 16 pixels.
constexpr std::uint8_t kGlyphWeight = 2;
// The text is measured at this size once, then drawn at the size that fits it.
constexpr float kMeasureSize = 100.0F;

std::unexpected<std::string> failure(const IconGroup& group, std::string_view what) {
  return std::unexpected("icon group " + std::to_string(group.id) + ": " + std::string(what));
}

struct Placement {
  float size = 0.0F;
  float x = 0.0F;
  float baseline = 0.0F;
};

Result<Placement> centred_placement(FontStore& store, const IconGroup& group, float side) {
  const bool rtl = written_right_to_left(group.language);
  const auto measured = run_ink_box(store, group.language, group.text, kMeasureSize, rtl, kGlyphWeight);
  if (!measured) return failure(group, "no font draws its text");
  // A line stood up runs down the tile.
  const float along_line = group.vertical ? kGlyphShareDown : kGlyphShareAcross;
  const float across_line = group.vertical ? kGlyphShareAcross : kGlyphShareDown;
  const float fit = std::min(along_line * side / (measured->right - measured->left),
                             across_line * side / (measured->bottom - measured->top));
  Placement placement{kMeasureSize * fit, 0.0F, 0.0F};
  // Measured again at the size drawn: shaping is not exactly proportional to the size.
  const Rect ink =
      run_ink_box(store, group.language, group.text, placement.size, rtl, kGlyphWeight).value_or(*measured);
  placement.x = side / 2.0F - (ink.left + ink.right) / 2.0F;
  placement.baseline = side / 2.0F - (ink.top + ink.bottom) / 2.0F;
  return placement;
}

void draw_glyph(Pixmap& target, FontStore& store, const IconGroup& group, const Placement& at) {
  draw_text_run(target, store, group.language, group.text, at.x, at.baseline, at.size, kGlyphColour,
                written_right_to_left(group.language), kGlyphWeight);
}

}  // namespace

Result<Pixmap> paint_icon(FontStore& store, const IconGroup& group, std::uint32_t size) {
  auto icon = Pixmap::create(size, size);
  if (!icon) return failure(group, "no memory for its picture");
  const auto side = static_cast<float>(size);
  fill_rounded_rect(*icon, 0.0F, 0.0F, side, side, kCornerShare * side, kTileColour);
  const auto placement = centred_placement(store, group, side);
  if (!placement) return std::unexpected(placement.error());
  if (!group.vertical) {
    draw_glyph(*icon, store, group, *placement);
    return std::move(*icon);
  }
  // A square turned a quarter turn keeps its centre, so the glyph centred in its line stays
  // centred once stood up.
  auto line = Pixmap::create(size, size);
  if (!line) return failure(group, "no memory for its picture");
  draw_glyph(*line, store, group, *placement);
  draw_pixmap(*icon, 0, 0, turned_clockwise(*line));
  return std::move(*icon);
}

}  // namespace tavn::icons
