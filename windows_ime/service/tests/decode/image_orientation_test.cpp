// SPDX-License-Identifier: Apache-2.0
#include "decode/image_orientation.h"

#include <gtest/gtest.h>

#include "decode/srgb_convert.h"

namespace tavn::decode {
namespace {

// A 3 × 2 gray image of samples 1..6 (rows "1 2 3" and "4 5 6"), as each orientation shows it.
TEST(ApplyOrientation, ShowsEachOrientationUpright) {
  // The sides differ and no two samples are equal, so the eight orientations give eight different
  // results and none can pass for another.
  const DecodedImage stored{3, 2, 1, SampleType::u8, {1, 2, 3, 4, 5, 6}};
  const struct {
    std::uint8_t orientation;
    std::uint32_t width;
    std::vector<std::uint8_t> shown;
  } cases[] = {
      {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
      {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {4, 1, 5, 2, 6, 3}},
      {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {3, 6, 2, 5, 1, 4}}, {9, 3, {1, 2, 3, 4, 5, 6}},
  };
  // Orientations 5 to 8 swap the sides. For 6, a quarter turn clockwise, the left column read from
  // the bottom up, 4 then 1, becomes the top row. The value 9 lies outside the EXIF range and
  // leaves the image as stored.
  for (const auto& c : cases) {
    const DecodedImage shown = apply_orientation(stored, c.orientation);
    EXPECT_EQ(shown.width, c.width) << int{c.orientation};
    EXPECT_EQ(shown.height, 6 / c.width) << int{c.orientation};
    EXPECT_EQ(shown.samples, c.shown) << int{c.orientation};
  }
}

TEST(ApplyOrientation, MovesWholeWidePixels) {
  // Two 16-bit RGBA pixels side by side: a mirror swaps all 8 bytes of each.
  DecodedImage stored{2, 1, 4, SampleType::u16, {}};
  for (std::uint8_t i = 0; i < 16; ++i) stored.samples.push_back(i);
  const DecodedImage mirrored = apply_orientation(stored, 2);
  // The pixels trade places but the bytes inside each keep their order; a mirror working on single
  // bytes or samples would scramble them.
  const std::vector<std::uint8_t> expected = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(mirrored.samples, expected);
}

TEST(ToRgba8, SpreadsGrayAndNarrowsWideSamples) {
  // Wide samples are laid out low byte first.
  const auto u16 = [](std::uint16_t v) { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; };
  DecodedImage gray_alpha{2, 1, 2, SampleType::u16, {}};
  for (const std::uint16_t v : {std::uint16_t{65535}, std::uint16_t{0}, std::uint16_t{0x8080}, std::uint16_t{257}}) {
    const auto bytes = u16(v);
    gray_alpha.samples.insert(gray_alpha.samples.end(), bytes.begin(), bytes.end());
  }
  // Two gray and alpha pairs: 65535 with 0, and 0x8080 with 257. Dividing by 257 gives 255, 0, 128
  // and 1. The gray value is repeated in three channels and stays as it is even where alpha is 0.
  EXPECT_EQ(to_rgba8(gray_alpha), (std::vector<std::uint8_t>{255, 255, 255, 0, 128, 128, 128, 1}));
  const DecodedImage rgb{1, 1, 3, SampleType::u8, {10, 20, 30}};
  EXPECT_EQ(to_rgba8(rgb), (std::vector<std::uint8_t>{10, 20, 30, 255}));
  // The result 18 is not the plain mean of 10, 20 and 30, which is 20: the channels are weighted.
  // An image without alpha gets 255.
  EXPECT_EQ(to_gray_alpha8(rgb), (std::vector<std::uint8_t>{18, 255}));
}

}  // namespace
}  // namespace tavn::decode
