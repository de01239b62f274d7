// SPDX-License-Identifier: Apache-2.0
// PNG files as the painters read them (skins, emoji pictures): any bytes decode or fail with
// words, and a picture that decodes writes and reads back to the same pixels, as the codec keeps
// premultiplied pixels exactly through its straight-alpha files.
#include "gfx/png.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const Result<Pixmap> picture = decode_png(tavn::fuzz::as_bytes(data, size));
  if (!picture) {
    CHECK(!picture.error().empty());
    return 0;
  }
  CHECK(std::uint64_t{picture->width()} * picture->height() <= kMaxPngPixels);
  const Result<std::vector<std::uint8_t>> file = encode_png(*picture);
  CHECK(file.has_value());
  const Result<Pixmap> again = decode_png(*file);
  CHECK(again.has_value());
  CHECK(again->width() == picture->width() && again->height() == picture->height());
  CHECK(*again == *picture);
  return 0;
}
