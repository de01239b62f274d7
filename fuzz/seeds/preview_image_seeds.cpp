// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "image_writer/image_writer.h"
#include "seeds/seed_registry.h"

namespace {

std::string text_of(const tavn::testdata::FileBytes& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// The three formats the thumbnail reads, a picture it reduces, translucent pixels, and headers
// that claim more pixels than it takes.
TAVN_FUZZ_SEEDS(preview_image) {
  using namespace tavn::testdata;
  const RgbaImage small = solid_image(5, 3, 30, 160, 90);
  const RgbaImage translucent = solid_image(4, 4, 250, 20, 20, 100);
  return {
      {"small.png", text_of(png_file(small))},
      {"translucent.png", text_of(png_file(translucent))},
      {"reduced.png", text_of(png_file(noise_image(400, 60, 3)))},
      {"small.jpg", text_of(jpeg_file(small, {}, 80))},
      {"reduced.jpg", text_of(jpeg_file(noise_image(350, 20, 5), {}, 70))},
      {"small.bmp", text_of(bmp_file(small))},
      {"translucent.bmp", text_of(bmp_file(translucent))},
      {"wide-header.png", text_of(png_header_file(70000, 70000))},
  };
}
