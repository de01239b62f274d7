// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview image fitted into the result pane. A large reduction in one bicubic draw would
// skip most source pixels, so the image is first halved with bilinear draws until the rest of
// the reduction is at most a half; the last draw is bicubic and centres the image.
#include <cstdint>
#include <vector>

#include "gfx/picture_size.h"
#include "gfx/pixmap.h"

namespace tavn {

// The last draw: the image scaled by `scale` both ways with its top left at (x, y).
struct FittedDraw {
  float scale = 0.0F;
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const FittedDraw&, const FittedDraw&) = default;
};

struct FittedImagePlan {
  std::vector<PictureSize> halvings;  // the intermediate images, in the order they are made
  FittedDraw draw;                  // of the last of them, or of the image itself
  friend bool operator==(const FittedImagePlan&, const FittedImagePlan&) = default;
};

// min(pane height ÷ image height, pane width ÷ image width); a ratio that is not a number gives
// way to the other one. Above 1 the image is enlarged.
float image_fit(PictureSize image, float pane_width, float pane_height);

// The image drawn at max(its fit, 0.01), centred in the pane.
FittedDraw fitted_draw(PictureSize image, float pane_width, float pane_height);

// The halving steps and the last draw for an image of that size in a pane of that size.
FittedImagePlan plan_fitted_image(PictureSize image, float pane_width, float pane_height);

// Draws the image into the whole target as the plan for their sizes says.
void draw_fitted_image(Pixmap& target, const Pixmap& image);

}  // namespace tavn
