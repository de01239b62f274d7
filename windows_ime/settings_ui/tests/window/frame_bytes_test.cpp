// SPDX-License-Identifier: Apache-2.0
#include "window/frame_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_system/window_painting.h"
#include "stand_in_window.h"

namespace tavn::settings_window {
namespace {

// The counter runs for the whole thread, so earlier tests may have raised it; only differences
// from a value read beforehand are compared.
TEST(FramePixmap, IsKeptWhileTheSizeStaysAndReplacedZeroFilledWhenItChanges) {
  std::optional<Pixmap> kept;
  const std::uint64_t made = frame_pixmaps_made_on_this_thread();

  Pixmap* first = frame_pixmap_for(kept, 40, 30);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made + 1);
  // A mark that shows whether the next call hands back the old contents or a fresh buffer.
  first->set_pixel(3, 4, {10, 20, 30, 40});
  const std::uint32_t* storage = first->words().data();

  // The same size: the same buffer, with what the last paint left in it.
  Pixmap* again = frame_pixmap_for(kept, 40, 30);
  EXPECT_EQ(again, first);
  // The Pixmap's address could stay the same while its storage is replaced inside the optional, so
  // the word pointer is compared too.
  EXPECT_EQ(again->words().data(), storage);
  EXPECT_EQ(again->pixel(3, 4), (Rgba8{10, 20, 30, 40}));
  EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made + 1);

  // One pixel wider, then one taller: a new zero-filled buffer each time.
  for (const auto& [w, h] : {std::pair{41U, 30U}, std::pair{41U, 31U}}) {
    SCOPED_TRACE(w * 1000 + h);
    const std::uint64_t before = frame_pixmaps_made_on_this_thread();
    Pixmap* replaced = frame_pixmap_for(kept, w, h);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(frame_pixmaps_made_on_this_thread(), before + 1);
    EXPECT_EQ(replaced->width(), w);
    EXPECT_EQ(replaced->height(), h);
    // ASSERT stops at the first word that is not zero instead of reporting up to 41 × 31 of them.
    for (const std::uint32_t word : replaced->words()) ASSERT_EQ(word, 0U);
    // Marks this buffer as well, so that the next size would show the old contents if they were
    // carried over.
    replaced->set_pixel(3, 4, {10, 20, 30, 40});
  }
}

// 0x20000000 pixels of four bytes make a row of 0x80000000 bytes, one more than a signed 32-bit
// number holds. Zero in either direction is refused as well, whatever the other one is.
TEST(FramePixmap, AnEmptyOrTooWideClientAreaMakesNoFrameAndAllocatesNothing) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {{0, 0}, {0, 720}, {1000, 0}, {0x20000000U, 1}, {0xFFFFFFFFU, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::optional<Pixmap> none;
    const std::uint64_t made = frame_pixmaps_made_on_this_thread();
    EXPECT_EQ(frame_pixmap_for(none, c.width, c.height), nullptr);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made);

    // A kept frame is left as it was.
    std::optional<Pixmap> kept = Pixmap::create(2, 2);
    kept->set_pixel(1, 1, {1, 2, 3, 4});
    // The call returns null yet leaves the optional filled, so a null result does not mean that
    // the kept frame is gone.
    EXPECT_EQ(frame_pixmap_for(kept, c.width, c.height), nullptr);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->pixel(1, 1), (Rgba8{1, 2, 3, 4}));
  }
}

// Rows follow each other without padding, 3 × 4 = 12 bytes each. The pixel {64, 32, 16, 128} comes
// out as 16, 32, 64, 128: only the order changes, the alpha is not divided out. Pixel (1, 1) is
// never set and stays four zeros.
TEST(FrameImageFrom, PutsEachPixelOutAsBlueGreenRedAlpha) {
  auto pixmap = Pixmap::create(3, 2);
  ASSERT_TRUE(pixmap.has_value());
  pixmap->set_pixel(0, 0, {255, 0, 0, 255});    // premultiplied red
  pixmap->set_pixel(1, 0, {0, 255, 0, 255});
  pixmap->set_pixel(2, 0, {0, 0, 255, 255});
  pixmap->set_pixel(0, 1, {64, 32, 16, 128});   // premultiplied, kept as it is
  pixmap->set_pixel(2, 1, {1, 2, 3, 4});
  const FrameImage image = frame_image_from(*pixmap);
  EXPECT_EQ(image.width, 3U);
  EXPECT_EQ(image.height, 2U);
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF,  // top row
      16,   32,   64,   128,  0,    0,    0,    0,    3,    2,    1,    4,     // bottom row
  };
  EXPECT_EQ(image.bytes, expected);
}

// Each test gets its own window with a client area of 4 × 3, the size of the frames presented to
// it.
class PresentFrame : public ::testing::Test {
 protected:
  testing::StandInWindow window_{"SettingsPresentFrameTest", 10, 20, 4, 3};
};

TEST_F(PresentFrame, TheWindowShowsTheFrameTopDownAtTheOrigin) {
  auto pixmap = Pixmap::create(4, 3);
  ASSERT_TRUE(pixmap.has_value());
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      // Red grows with x and green with y, so all twelve pixels differ and a flipped, shifted or
      // transposed frame cannot pass; the constant blue of 7 exposes swapped channels.
      pixmap->set_pixel(x, y, {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 7, 255});
    }
  }
  const FrameImage image = frame_image_from(*pixmap);
  const PaintStruct paint = begin_paint(window_.handle());
  EXPECT_TRUE(present_frame(paint.dc, image.width, image.height, image.bytes));
  // Painting is closed before the window's contents are read back.
  end_paint(window_.handle(), paint);

  const WindowImage shown = window_frame(window_.handle()).value().image;
  ASSERT_EQ(shown.width, 4U);
  ASSERT_EQ(shown.height, 3U);
  // What the window shows, read back as B, G, R, A bytes, is the frame's bytes.
  std::vector<std::uint8_t> shown_bytes;
  for (const std::uint32_t word : shown.words) {
    // Shifting from the low byte up gives blue, green, red, alpha whatever the byte order of the
    // machine.
    for (const int shift : {0, 8, 16, 24}) shown_bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  EXPECT_EQ(shown_bytes, image.bytes);
  EXPECT_EQ(shown.words[0], pixmap->words()[0]);  // the top-left pixel is the frame's first
}

// The refused calls come first, so the window can be checked for stray 0xAB bytes before the one
// good call fills it with them.
TEST_F(PresentFrame, AFrameThatDoesNotHoldItsPixelsIsNotPresented) {
  const DeviceContext dc = get_dc(window_.handle());
  // 4 × 3 pixels need 48 bytes; this buffer has 47.
  const std::vector<std::uint8_t> short_bytes(4 * 3 * 4 - 1, 0xAB);
  EXPECT_FALSE(present_frame(dc, 4, 3, short_bytes));
  EXPECT_FALSE(present_frame(dc, 0, 3, short_bytes));
  // 0x80000000 × 4 wraps to 0 in 32 bits, which would make any buffer look large enough, so the
  // size has to be worked out without wrapping.
  EXPECT_FALSE(present_frame(dc, 0x80000000U, 1, short_bytes));
  const std::vector<std::uint8_t> bytes(4 * 3 * 4, 0xAB);
  EXPECT_FALSE(present_frame(DeviceContext{}, 4, 3, bytes));  // no context
  const WindowImage untouched = window_frame(window_.handle()).value().image;
  for (const std::uint32_t word : untouched.words) ASSERT_NE(word, 0xABABABABU);
  // The same context now takes a full buffer, which shows that the refusals above came from the
  // arguments and not from the context.
  EXPECT_TRUE(present_frame(dc, 4, 3, bytes));
  const WindowImage shown = window_frame(window_.handle()).value().image;
  ASSERT_EQ(shown.words.size(), 12U);
  for (const std::uint32_t word : shown.words) EXPECT_EQ(word, 0xABABABABU);
  // The context is held until every call that uses it is done, then given back to the window it
  // came from.
  release_dc(window_.handle(), dc);
}

}  // namespace
}  // namespace tavn::settings_window
