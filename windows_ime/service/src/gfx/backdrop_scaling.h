// SPDX-License-Identifier: Apache-2.0
#pragma once
// A backdrop picture made to cover a target of another size: halved while it is more than twice
// too large (so strong reductions stay smooth), then drawn once, cropped around a focus point.
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/picture_size.h"
#include "gfx/pixmap.h"

namespace tavn {

struct BackdropScalePlan {
  std::vector<PictureSize> halvings;  // each halved picture's size, in order
  float scale = 1.0F;                 // of the last picture onto the target
  float offset_x = 0.0F;              // of the scaled picture's part the target shows
  float offset_y = 0.0F;
};

// Focus x and y are fractions of the picture (clamped to 0..1) brought to the target's middle
// where the picture's edges allow.
BackdropScalePlan plan_backdrop_scale(PictureSize picture, PictureSize target, float focus_x, float focus_y);

// Nothing when a picture cannot be made.
std::optional<Pixmap> scale_backdrop(const Pixmap& picture, PictureSize target, float focus_x, float focus_y);

}  // namespace tavn
