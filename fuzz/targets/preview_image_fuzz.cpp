// SPDX-License-Identifier: Apache-2.0
// The translate page's thumbnail of a picked, pasted or captured picture (PNG, JPEG or BMP): any
// bytes give a thumbnail or none, never a crash, and a thumbnail is never larger than 320 pixels
// on its longer side nor has a side of 0, whatever size the file claims.
#include "control/preview_image.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::shared_ptr<const Pixmap> thumbnail = settings_control::decode_preview_image(fuzz::as_bytes(data, size));
  if (!thumbnail) return 0;
  CHECK(thumbnail->width() >= 1 && thumbnail->height() >= 1);
  CHECK(thumbnail->width() <= settings_control::kPreviewLongerSide);
  CHECK(thumbnail->height() <= settings_control::kPreviewLongerSide);
  CHECK(thumbnail->words().size() == std::size_t{thumbnail->width()} * thumbnail->height());
  // Premultiplied: no colour above its pixel's opacity.
  for (const std::uint32_t word : thumbnail->words()) {
    const Rgba8 pixel = unpack_pixel(word);
    CHECK(pixel.r <= pixel.a && pixel.g <= pixel.a && pixel.b <= pixel.a);
  }
  return 0;
}
