// SPDX-License-Identifier: Apache-2.0
#include "app_icon.h"

#include <utility>

#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

Color hex(std::uint32_t rgb, float alpha = 1.0F) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0F, static_cast<float>((rgb >> 8) & 0xFF) / 255.0F,
          static_cast<float>(rgb & 0xFF) / 255.0F, alpha};
}

// The tile: a soft shadow below, then the blue face lit from the top.
void tile(Pixmap& icon) {
  constexpr float kInset = 14.0F;
  constexpr float kSide = 256.0F - 2 * kInset;
  constexpr float kRadius = 54.0F;
  // The shadow: a few widening, faint layers a little below the tile.
  for (int i = 0; i < 4; ++i) {
    const float spread = static_cast<float>(i);
    fill_rounded_rect(icon, kInset - spread, kInset + 5.0F - spread, kSide + 2 * spread, kSide + 2 * spread,
                      kRadius + spread, hex(0x0B1B38, 0.07F));
  }
  const auto face = rounded_rect_path(kInset, kInset, kSide, kSide, kRadius);
  if (!face) return;
  LinearGradient light;
  light.start = {0.0F, kInset};
  light.end = {0.0F, kInset + kSide};
  light.stops = {{0.0F, hex(0x4A86F2)}, {0.55F, hex(0x2E6BE6)}, {1.0F, hex(0x2254C4)}};
  fill_path(icon, *face, Paint{light});
  // A faint sheen over the upper half.
  LinearGradient sheen;
  sheen.start = {0.0F, kInset};
  sheen.end = {0.0F, 128.0F};
  sheen.stops = {{0.0F, hex(0xFFFFFF, 0.16F)}, {1.0F, hex(0xFFFFFF, 0.0F)}};
  fill_path(icon, *face, Paint{sheen});
}

void stroke(Pixmap& icon, PathBuilder&& builder, Color colour, float width) {
  const auto path = std::move(builder).finish();
  if (!path) return;
  stroke_path(icon, *path, Paint{colour}, Stroke{width, 4.0F, LineCap::Round, LineJoin::Round});
}

// The T, drawn with a slight taper of weight: a broad bar over a stem.
void letter_t(Pixmap& icon) {
  const Color white = hex(0xFFFFFF);
  PathBuilder bar;
  bar.move_to(54.0F, 78.0F);
  bar.line_to(150.0F, 78.0F);
  stroke(icon, std::move(bar), white, 26.0F);
  PathBuilder stem;
  stem.move_to(102.0F, 82.0F);
  stem.line_to(102.0F, 194.0F);
  stroke(icon, std::move(stem), white, 28.0F);
}

// A vertical spine with two teeth to its left and a tail that sweeps left at the foot, as the
// letters of the traditional script hang from their line.
void script_stroke(Pixmap& icon) {
  const Color gold = hex(0xFFC94A);
  PathBuilder spine;
  spine.move_to(188.0F, 60.0F);
  spine.line_to(188.0F, 168.0F);
  spine.cubic_to(188.0F, 190.0F, 178.0F, 202.0F, 160.0F, 202.0F);
  stroke(icon, std::move(spine), gold, 13.0F);
  PathBuilder teeth;
  teeth.move_to(188.0F, 100.0F);
  teeth.cubic_to(182.0F, 100.0F, 176.0F, 104.0F, 172.0F, 112.0F);
  teeth.move_to(188.0F, 134.0F);
  teeth.cubic_to(182.0F, 134.0F, 176.0F, 138.0F, 172.0F, 146.0F);
  stroke(icon, std::move(teeth), gold, 11.0F);
}

}  // namespace

std::optional<Pixmap> paint_app_icon() {
  std::optional<Pixmap> icon = Pixmap::create(kAppIconSize, kAppIconSize);
  if (!icon) return std::nullopt;
  tile(*icon);
  letter_t(*icon);
  script_stroke(*icon);
  return icon;
}

}  // namespace tavn
