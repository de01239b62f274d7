// SPDX-License-Identifier: Apache-2.0
// tavn-backdrop-pictures DIR: writes the picture skins' backdrops as PNG files into DIR.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "gfx/backdrop_canvas.h"
#include "gfx/png.h"
#include "landscapes.h"

// Paints each entry of kLandscapes on a fresh canvas, encodes it as PNG and writes it under the
// entry's name in DIR, which is created when absent. The first failure ends the run with status 1,
// leaving the pictures already written in place; wrong usage gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tavn-backdrop-pictures DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << dir.string() << ": " << error.message() << "\n";
    return 1;
  }
  for (const tavn::Landscape& landscape : tavn::kLandscapes) {
    auto canvas = tavn::Pixmap::create(tavn::kBackdropCanvasWidth, tavn::kBackdropCanvasHeight);
    if (!canvas) return 1;
    landscape.paint(*canvas);
    const auto png = tavn::encode_png(*canvas);
    if (!png) {
      std::cerr << landscape.name << ": " << png.error() << "\n";
      return 1;
    }
    const std::filesystem::path file = dir / (std::string(landscape.name) + ".png");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Flushing pushes the buffered bytes out before the result is tested. A failed open or write
    // also leaves the stream in a failed state, so this one test covers all three.
    if (!out.flush()) {
      std::cerr << file.string() << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
