// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_scaling.h"

#include <algorithm>
#include <cmath>

#include "gfx/bicubic_scale.h"
#include "gfx/paint.h"

namespace tavn {
namespace {

// Plans how a picture is reduced and cropped to cover a target, then carries the plan out: a chain
// of halvings, each read from the one before, and a final bicubic draw. The larger side ratio is
// the scale, so neither side falls short; a NaN ratio, from 0 over 0, gives way to the other.
// Offsets are in pixels of the scaled picture.
float cover_scale(PictureSize picture, PictureSize target) {
  const float rx = static_cast<float>(target.width) / static_cast<float>(picture.width);
  const float ry = static_cast<float>(target.height) / static_cast<float>(picture.height);
  if (std::isnan(rx)) return ry;
  if (std::isnan(ry)) return rx;
  return std::max(rx, ry);
}

// Brings the focus to the target's middle unless that would show past the picture's edge.
float crop_offset(float scaled, float target, float focus) {
  // NaN becomes 0 first because clamp would let it through.
  const float f = std::clamp(std::isnan(focus) ? 0.0F : focus, 0.0F, 1.0F);
  // With scaled 1000 and target 400, focus 0.9 asks for 700 and is held to 600, while focus 0.1
  // asks for -100 and gets 0.
  return std::min(std::max(scaled - target, 0.0F), std::max(f * scaled - target / 2.0F, 0.0F));
}

bool may_halve(float scale, PictureSize size) { return scale < 0.5F && size.width >= 4 && size.height >= 4; }

}  // namespace

BackdropScalePlan plan_backdrop_scale(PictureSize picture, PictureSize target, float focus_x, float focus_y) {
  BackdropScalePlan plan;
  PictureSize size = picture;
  float scale = cover_scale(size, target);
  // For 960 × 720 onto 200 × 150 the scale goes from 0.21 to 0.42 to 0.83, giving halvings of 480
  // × 360 and 240 × 180.
  while (may_halve(scale, size)) {
    const PictureSize before = size;
    size = {size.width / 2, size.height / 2};
    plan.halvings.push_back(size);
    // Measured again rather than doubled, since halving an odd side drops half a pixel.
    scale = cover_scale(size, target);
    if (before.width < 8 || before.height < 8) break;
  }
  plan.scale = scale;
  plan.offset_x = crop_offset(scale * static_cast<float>(size.width), static_cast<float>(target.width), focus_x);
  plan.offset_y = crop_offset(scale * static_cast<float>(size.height), static_cast<float>(target.height), focus_y);
  return plan;
}

std::optional<Pixmap> scale_backdrop(const Pixmap& picture, PictureSize target, float focus_x, float focus_y) {
  const BackdropScalePlan plan = plan_backdrop_scale({picture.width(), picture.height()}, target, focus_x, focus_y);
  std::optional<Pixmap> halved;
  for (const PictureSize size : plan.halvings) {
    auto next = Pixmap::create(size.width, size.height);
    if (!next) return std::nullopt;
    draw_pixmap(*next, 0, 0, halved ? *halved : picture, 1.0F, BlendMode::SourceOver, FilterQuality::Bilinear,
                Transform::scale(0.5F, 0.5F));
    halved = std::move(next);
  }
  auto out = Pixmap::create(target.width, target.height);
  if (!out) return std::nullopt;
  draw_scaled_bicubic(*out, halved ? *halved : picture, plan.scale, plan.offset_x, plan.offset_y);
  return out;
}

}  // namespace tavn
