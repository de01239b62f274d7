// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "image_writer/image_writer.h"
#include "seeds/seed_registry.h"

namespace {

std::string text_of(const tavn::testdata::FileBytes& bytes) { return {bytes.begin(), bytes.end()}; }

tavn::testdata::RgbaImage picture() {
  tavn::testdata::RgbaImage image = tavn::testdata::solid_image(6, 4, 200, 40, 40, 255);
  for (std::size_t i = 0; i < image.rgba.size(); i += 16) image.rgba[i + 3] = 0;  // some transparent pixels
  return image;
}

}  // namespace

TAVN_FUZZ_SEEDS(decode_image) {
  using namespace tavn::testdata;
  const RgbaImage image = picture();
  const ImageExtras turned{exif_block(6), {}};
  const ImageExtras profiled{exif_block(3, true), srgb_icc_profile()};
  return {
      {"plain.png", text_of(png_file(image))},
      {"turned.png", text_of(png_file(image, turned))},
      {"profiled.jpg", text_of(jpeg_file(image, profiled, 80))},
      {"gray-profile.jpg", text_of(jpeg_file(image, {{}, gray_icc_profile()}, 80))},
      {"animated.gif", text_of(gif_file({image, solid_image(6, 4, 1, 2, 3)}))},
      {"profiled.webp", text_of(webp_file(image, profiled))},
      {"two-pages.tif", text_of(tiff_file({image, solid_image(2, 2, 9, 9, 9)}, 8))},
      {"plain.bmp", text_of(bmp_file(image))},
      {"wide-header.png", text_of(png_header_file(4096, 1))},
  };
}
