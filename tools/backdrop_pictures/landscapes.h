// SPDX-License-Identifier: Apache-2.0
#pragma once
// The landscapes behind the picture skins, painted from their own seeds onto a 960 × 720 canvas.
#include <string_view>

#include "gfx/pixmap.h"

namespace tavn {

struct Landscape {
  std::string_view name;  // the picture's file is <name>.png
  void (*paint)(Pixmap& canvas);
};

void paint_grassland(Pixmap& canvas);
void paint_snowland(Pixmap& canvas);
void paint_tianshan(Pixmap& canvas);
void paint_desert(Pixmap& canvas);
void paint_starry(Pixmap& canvas);

inline constexpr Landscape kLandscapes[] = {
    {"grassland", paint_grassland}, {"snowland", paint_snowland}, {"tianshan", paint_tianshan},
    {"desert", paint_desert},       {"starry", paint_starry},
};

}  // namespace tavn
