// SPDX-License-Identifier: Apache-2.0
// SetDIBitsToDevice onto a window's context: the DIB's bytes become the window's presented frame,
// read back as pixels (the frames folder's copy is tested with the other presents).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_painting.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// A 3 × 2 DIB, rows from the top: red, green, blue, then three half-transparent premultiplied
// greys; each pixel blue, green, red, alpha.
constexpr std::array<std::uint8_t, 24> kTopDown = {
    0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
    0x40, 0x40, 0x40, 0x80, 0x41, 0x41, 0x41, 0x80, 0x42, 0x42, 0x42, 0x80,
};

std::uint32_t pixel(const WindowImage& image, std::uint32_t x, std::uint32_t y) { return image.words[y * image.width + x]; }

class SetDiBits : public ::testing::Test {
 protected:
  RecordingClass windows_{"SetDiBitsWindow"};
  WindowHandle window_ = windows_.make(40, 30, 3, 2, kWsPopup | kWsVisible, kWsExNoActivate);
};

TEST(SetDiBitsHeader, IsTheBitmapInfoHeaderLayout) { EXPECT_EQ(sizeof(BitmapInfoHeader), 40U); }

TEST_F(SetDiBits, ATopDownDibBecomesTheWindowsFrameAsItsBytesSay) {
  const PaintStruct paint = begin_paint(window_);
  const BitmapInfoHeader header = rgb32_header(3, -2);
  EXPECT_EQ(set_di_bits_to_device(paint.dc, {0, 0}, 3, 2, {0, 0}, 0, 2, kTopDown.data(), &header, kDibRgbColors), 2);
  end_paint(window_, paint);
  const WindowImage image = window_frame(window_).value().image;
  ASSERT_EQ(image.width, 3U);
  ASSERT_EQ(image.height, 2U);
  EXPECT_EQ(pixel(image, 0, 0), 0xFFFF0000U);  // B,G,R,A = 00 00 FF FF reads red
  EXPECT_EQ(pixel(image, 1, 0), 0xFF00FF00U);
  EXPECT_EQ(pixel(image, 2, 0), 0xFF0000FFU);
  EXPECT_EQ(pixel(image, 1, 1), 0x80414141U);  // premultiplied bytes kept as they are
}

TEST_F(SetDiBits, ABottomUpDibAndASourceRectangleLandWhereGdiPutsThem) {
  // The same bytes bottom-up: the second row of memory is the top of the picture.
  const DeviceContext dc = get_dc(window_);
  const BitmapInfoHeader header = rgb32_header(3, 2);
  EXPECT_EQ(set_di_bits_to_device(dc, {0, 0}, 3, 2, {0, 0}, 0, 2, kTopDown.data(), &header, kDibRgbColors), 2);
  WindowImage image = window_frame(window_).value().image;
  EXPECT_EQ(pixel(image, 0, 0), 0x80404040U);
  EXPECT_EQ(pixel(image, 0, 1), 0xFFFF0000U);
  // One pixel of a top-down DIB, its source (2, 0), copied to (0, 1); the rest is left alone.
  const BitmapInfoHeader top_down = rgb32_header(3, -2);
  EXPECT_EQ(set_di_bits_to_device(dc, {0, 1}, 1, 1, {2, 0}, 0, 2, kTopDown.data(), &top_down, kDibRgbColors), 1);
  image = window_frame(window_).value().image;
  EXPECT_EQ(pixel(image, 0, 1), 0xFF0000FFU);
  EXPECT_EQ(pixel(image, 1, 1), 0xFF00FF00U);
  release_dc(window_, dc);
}

TEST_F(SetDiBits, ADibItCannotCopyCopiesNothing) {
  const DeviceContext dc = get_dc(window_);
  const BitmapInfoHeader good = rgb32_header(3, -2);
  BitmapInfoHeader sixteen_bits = good;
  sixteen_bits.bit_count = 16;
  BitmapInfoHeader short_header = good;
  short_header.size = 12;
  struct Case {
    const char* what;
    const BitmapInfoHeader* header;
    WindowPoint source;
    std::uint32_t start_scan;
    std::uint32_t lines;
    const void* bits;
  };
  const Case cases[] = {
      {"16 bits", &sixteen_bits, {0, 0}, 0, 2, kTopDown.data()},
      {"short header", &short_header, {0, 0}, 0, 2, kTopDown.data()},
      {"no header", nullptr, {0, 0}, 0, 2, kTopDown.data()},
      {"no bits", &good, {0, 0}, 0, 2, nullptr},
      {"a band", &good, {0, 0}, 1, 1, kTopDown.data()},
      {"source outside", &good, {1, 0}, 0, 2, kTopDown.data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(set_di_bits_to_device(dc, {0, 0}, 3, 2, c.source, c.start_scan, c.lines, c.bits, c.header, kDibRgbColors), 0);
    EXPECT_EQ(get_last_error(), kErrorInvalidParameter);
  }
  EXPECT_EQ(window_frame(window_).value().image.words, std::vector<std::uint32_t>(6, 0));
  release_dc(window_, dc);
  EXPECT_EQ(set_di_bits_to_device(dc, {0, 0}, 3, 2, {0, 0}, 0, 2, kTopDown.data(), &good, kDibRgbColors), 0);
}

}  // namespace
}  // namespace tavn
