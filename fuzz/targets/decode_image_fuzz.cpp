// SPDX-License-Identifier: Apache-2.0
// Image files as the document decoder opens them: any bytes probe and render or fail with one of
// the page's texts, and a render gives a PNG of the page. The limits are small so that a header
// cannot make one input decode for long.
#include <array>
#include <string>

#include "decode/image_pages.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn::decode;
  const ImageLimits limits{1u << 20, 16u << 20};
  const auto known = [](const std::string& text) {
    return text == kImageUnreadable || text == kPageTooManyPixels || text == kImageColourProfileInvalid ||
           text == kPagePngTooLarge;
  };
  const auto image = probe_image_within({data, data + size}, limits);
  if (!image) {
    CHECK(image.error() == kImageUnreadable || image.error() == kPageTooManyPixels);
    return 0;
  }
  CHECK(image->bytes.size() == size);
  const auto png = render_image_page_within(*image, limits);
  if (!png) {
    CHECK(known(png.error()));
    return 0;
  }
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  CHECK(png->size() > kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), png->begin()));
  CHECK(png->size() <= kMaxPagePngBytes);
  return 0;
}
