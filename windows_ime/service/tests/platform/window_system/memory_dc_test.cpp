// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/memory_dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window_system/screen_capture.h"
#include "platform/window_system/system_errors.h"
#include "desktop_picture.h"

namespace tavn {
namespace {

using testdata::desktop_picture_word;

// The default 1920×1080 monitor, showing the test picture.
constexpr WindowRect kMonitor{0, 0, 1920, 1080};

// Shows a known picture on the monitor, so the value of each copied pixel can be predicted, and
// fails a test that leaves GDI objects alive. Tests must therefore delete or release whatever they
// make, on top of their own checks.
class MemoryDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::set_desktop_picture(kMonitor);
    objects_before_ = gdi_object_count();
  }
  void TearDown() override {
    clear_desktop_backgrounds();
    clear_scripted_failures();
    EXPECT_EQ(gdi_object_count(), objects_before_) << "a test left GDI objects behind";
  }

  // The sign of the height picks the row order: negative stores the top row first, positive stores
  // the bottom row first.
  static BitmapInfoHeader header(std::int32_t width, std::int32_t height) { return rgb32_header(width, height); }

  // Compared with the count at teardown, so objects that were alive before the test do not matter.
  std::size_t objects_before_ = 0;
};

// The bytes GDI leaves for a screen pixel: blue, green, red, 0.
std::vector<std::uint8_t> bgrx(std::uint32_t word) {
  // Each cast keeps the low 8 bits of the shifted word: 0x00112233 becomes 33 22 11 00 in hex.
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word >> 16),
          0};
}

TEST_F(MemoryDcTest, BitBltCopiesTheScreenIntoTopDownAndBottomUpDibsClippedToThem) {
  struct Case {
    std::int32_t header_height;  // negative: top-down
    std::int32_t x, y;           // where the copy lands in the 6×4 DIB
    std::int32_t width, height;
  };
  // The last three cases reach over the edges of the DIB. A 10×10 copy to 2,1 covers columns 2 to
  // 5 and rows 1 to 3. A 6×4 copy to -3,-1 covers columns 0 to 2 and rows 0 to 2, and its pixel
  // 0,0 comes from the screen at 23,10, because the source moves along with the clipped edge.
  const Case cases[] = {{-4, 0, 0, 6, 4}, {4, 0, 0, 6, 4}, {-4, 2, 1, 10, 10}, {4, 2, 1, 10, 10}, {-4, -3, -1, 6, 4}};
  constexpr std::int32_t kSourceX = 20;
  constexpr std::int32_t kSourceY = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.header_height << " at " << c.x << "," << c.y);
    const auto screen = get_screen_dc();
    ASSERT_TRUE(screen);
    const auto memory = create_compatible_dc(*screen);
    ASSERT_TRUE(memory);
    const auto dib = create_dib_section(*memory, header(6, c.header_height), kDibRgbColors);
    ASSERT_TRUE(dib && dib->bits != nullptr);
    const auto stock = select_object(*memory, dib->bitmap);
    ASSERT_TRUE(stock);
    std::fill_n(dib->bits, 6 * 4 * 4, std::uint8_t{0xAB});  // what was there before the copy
    ASSERT_TRUE(bit_blt(*memory, c.x, c.y, c.width, c.height, *screen, kSourceX, kSourceY, kSrcCopy | kCaptureBlt));
    for (std::int32_t row = 0; row < 4; ++row) {
      // Maps a row as seen to its place in memory: in a bottom-up DIB of 4 rows, row 0 is stored
      // last, as row 3.
      const std::int32_t stored = c.header_height < 0 ? row : 3 - row;
      for (std::int32_t col = 0; col < 6; ++col) {
        // Rows are 6 pixels of 4 bytes without padding. Row 1, column 2 of the bottom-up DIB is
        // stored in row 2, at byte (2 * 6 + 2) * 4 = 56.
        const std::uint8_t* at = dib->bits + (stored * 6 + col) * 4;
        const std::vector<std::uint8_t> got(at, at + 4);
        const bool covered = col >= c.x && col < c.x + c.width && row >= c.y && row < c.y + c.height;
        const auto want = covered ? bgrx(desktop_picture_word(kSourceX + col - c.x, kSourceY + row - c.y))
                                  : std::vector<std::uint8_t>(4, 0xAB);
        EXPECT_EQ(got, want) << col << "," << row;
      }
    }
    // Putting the stock bitmap back hands out the DIB, which has to leave the context before it
    // can be deleted.
    EXPECT_EQ(select_object(*memory, *stock), dib->bitmap);
    EXPECT_TRUE(delete_object(dib->bitmap));
    EXPECT_TRUE(delete_dc(*memory));
    EXPECT_TRUE(release_screen_dc(*screen));
  }
}

TEST_F(MemoryDcTest, BitBltRefusesOtherRasterOperationsAndContextsThatCannotTakePart) {
  const DeviceContext screen = get_screen_dc().value();
  const DeviceContext memory = create_compatible_dc(screen).value();
  const auto dib = create_dib_section(memory, header(2, -2), kDibRgbColors).value();
  (void)select_object(memory, dib.bitmap);
  EXPECT_FALSE(bit_blt(memory, 0, 0, 2, 2, screen, 0, 0, 0x00EE0086U));  // SRCPAINT
  EXPECT_FALSE(bit_blt(screen, 0, 0, 2, 2, memory, 0, 0, kSrcCopy));     // to the screen
  EXPECT_FALSE(bit_blt(memory, 0, 0, 2, 2, memory, 0, 0, kSrcCopy));     // from memory
  // The DIB starts out zeroed and its 2×2 pixels take 16 bytes, so all zeros mean that none of the
  // refused copies wrote anything.
  EXPECT_EQ(std::vector<std::uint8_t>(dib.bits, dib.bits + 16), std::vector<std::uint8_t>(16, 0));
  EXPECT_TRUE(bit_blt(memory, 0, 0, 2, 2, screen, 0, 0, kSrcCopy));
  EXPECT_EQ(std::vector<std::uint8_t>(dib.bits, dib.bits + 4), bgrx(desktop_picture_word(0, 0)));
  // The context goes first, which frees the selected bitmap for the delete that follows.
  EXPECT_TRUE(delete_dc(memory));
  EXPECT_TRUE(delete_object(dib.bitmap));
  EXPECT_TRUE(release_screen_dc(screen));
  // A released screen context is no longer known, so a second release fails.
  EXPECT_FALSE(release_screen_dc(screen));
}

TEST_F(MemoryDcTest, ABitmapIsDeletedOnlyOutOfItsContextAndIsInOneContextAtATime) {
  const DeviceContext screen = get_screen_dc().value();
  const DeviceContext first = create_compatible_dc(screen).value();
  const DeviceContext second = create_compatible_dc(screen).value();
  const auto dib = create_dib_section(first, header(2, 2), kDibRgbColors).value();
  const auto stock = select_object(first, dib.bitmap);
  ASSERT_TRUE(stock);
  // While the first context holds the bitmap, neither a second context can select it nor can it be
  // deleted.
  EXPECT_FALSE(select_object(second, dib.bitmap));
  EXPECT_FALSE(delete_object(dib.bitmap));
  EXPECT_EQ(select_object(first, *stock), dib.bitmap);
  // Returns what the second context held before: the same stock bitmap that the first one started
  // with.
  EXPECT_EQ(select_object(second, dib.bitmap), stock);
  // Deleting the context lets the bitmap go.
  EXPECT_TRUE(delete_dc(second));
  EXPECT_FALSE(delete_dc(second));
  EXPECT_TRUE(delete_object(dib.bitmap));
  EXPECT_FALSE(delete_object(dib.bitmap));
  // The context is still alive here, so the refusal is due to the deleted bitmap.
  EXPECT_FALSE(select_object(first, dib.bitmap));
  EXPECT_TRUE(delete_dc(first));
  EXPECT_TRUE(release_screen_dc(screen));
}

TEST_F(MemoryDcTest, OnlyA32BitRgbDibOfPositiveWidthIsMade) {
  const DeviceContext screen = get_screen_dc().value();
  struct Case {
    const char* what;
    BitmapInfoHeader header;
    std::uint32_t usage;
  };
  // Changes one field of a valid header, so each refusal has a single cause.
  auto with = [](auto change) {
    BitmapInfoHeader h = header(4, -4);
    change(h);
    return h;
  };
  // The palette case keeps a valid header and differs only in the usage argument.
  const Case cases[] = {
      {"header size", with([](BitmapInfoHeader& h) { h.size = 44; }), kDibRgbColors},
      {"planes", with([](BitmapInfoHeader& h) { h.planes = 2; }), kDibRgbColors},
      {"24 bits", with([](BitmapInfoHeader& h) { h.bit_count = 24; }), kDibRgbColors},
      {"compressed", with([](BitmapInfoHeader& h) { h.compression = 3; }), kDibRgbColors},
      {"palette", header(4, -4), 1},
      {"no width", with([](BitmapInfoHeader& h) { h.width = 0; }), kDibRgbColors},
      {"negative width", with([](BitmapInfoHeader& h) { h.width = -4; }), kDibRgbColors},
      {"no height", with([](BitmapInfoHeader& h) { h.height = 0; }), kDibRgbColors},
  };
  for (const Case& c : cases) EXPECT_FALSE(create_dib_section(screen, c.header, c.usage)) << c.what;
  // A default-made context names no live one, so nothing can be created from it, even with a valid
  // header.
  EXPECT_FALSE(create_dib_section(DeviceContext{}, header(4, -4), kDibRgbColors));
  EXPECT_FALSE(create_compatible_dc(DeviceContext{}));
  EXPECT_TRUE(release_screen_dc(screen));
}

TEST_F(MemoryDcTest, ScriptedFailuresFailOnceWithTheirCode) {
  const DeviceContext screen = get_screen_dc().value();
  const DeviceContext memory = create_compatible_dc(screen).value();
  const auto dib = create_dib_section(memory, header(2, 2), kDibRgbColors).value();
  (void)select_object(memory, dib.bitmap);

  // Each failure is armed right before the call it should hit. The objects above are made first,
  // so that they do not use one up.
  script_call_failure(FailingCall::ScreenDc, kErrorNotEnoughMemory);
  EXPECT_FALSE(get_screen_dc());
  script_call_failure(FailingCall::CompatibleDc, kErrorNotEnoughMemory);
  EXPECT_FALSE(create_compatible_dc(screen));
  EXPECT_EQ(get_last_error(), kErrorNotEnoughMemory);
  script_call_failure(FailingCall::DibSection, kErrorNotEnoughMemory);
  EXPECT_FALSE(create_dib_section(memory, header(2, 2), kDibRgbColors));
  script_call_failure(FailingCall::BitBlt, kErrorInvalidHandle);
  EXPECT_FALSE(bit_blt(memory, 0, 0, 2, 2, screen, 0, 0, kSrcCopy));
  EXPECT_EQ(get_last_error(), kErrorInvalidHandle);
  // The failed copy left the pixels untouched, and the same copy succeeds next, as the failure is
  // used up.
  EXPECT_EQ(std::vector<std::uint8_t>(dib.bits, dib.bits + 16), std::vector<std::uint8_t>(16, 0));
  EXPECT_TRUE(bit_blt(memory, 0, 0, 2, 2, screen, 0, 0, kSrcCopy));

  const std::size_t live = gdi_object_count();
  EXPECT_TRUE(delete_dc(memory));
  EXPECT_TRUE(delete_object(dib.bitmap));
  EXPECT_TRUE(release_screen_dc(screen));
  // The three are the memory context, the DIB and the screen context. Failed creations added
  // nothing to the count.
  EXPECT_EQ(gdi_object_count(), live - 3);
}

}  // namespace
}  // namespace tavn
