// SPDX-License-Identifier: Apache-2.0
// CF_BITMAP as a handle: the clipboard's picture as a device-dependent bitmap it owns, its size
// through GetObject and its pixels through GetDIBits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/memory_dc.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn {
namespace {

class ClipboardBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_before_ = gdi_object_count();
    window_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }
  void TearDown() override {
    if (open_clipboard(window_)) {
      (void)empty_clipboard();
      (void)close_clipboard();
    }
    (void)destroy_window(window_);
    clear_scripted_failures();
    EXPECT_EQ(gdi_object_count(), objects_before_) << "a bitmap or context was left behind";
  }

  void put_picture(const WindowImage& picture) {
    ASSERT_TRUE(open_clipboard(window_));
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_image(picture));
    ASSERT_TRUE(close_clipboard());
  }

  WindowHandle window_;
  std::size_t objects_before_ = 0;
};

// 3 × 2, each pixel different; premultiplied 0xAARRGGBB.
const WindowImage kPicture{3, 2, {0xFF112233, 0x80445566, 0xFF778899, 0xFFAABBCC, 0x00000000, 0xFFDDEEFF}};

std::vector<std::uint8_t> bgrx_rows(const WindowImage& picture, bool top_down) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < picture.height; ++i) {
    const std::uint32_t row = top_down ? i : picture.height - 1 - i;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t word = picture.words[row * picture.width + x];
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), 0});
    }
  }
  return bytes;
}

TEST_F(ClipboardBitmapTest, ThePictureReadsBackThroughItsSizeAndGetDIBitsInBothRowOrders) {
  put_picture(kPicture);
  ASSERT_TRUE(open_clipboard(window_));
  const auto bitmap = clipboard_bitmap();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(clipboard_bitmap(), bitmap) << "one handle for the picture while it stays";
  const auto size = bitmap_size(*bitmap);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 3);
  EXPECT_EQ(std::abs(size->height), 2);

  const auto screen = get_screen_dc();
  ASSERT_TRUE(screen);
  for (const bool top_down : {true, false}) {
    SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
    std::vector<std::uint8_t> bits(3 * 2 * 4, 0xAB);
    EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, top_down ? -2 : 2), kDibRgbColors), 2);
    EXPECT_EQ(bits, bgrx_rows(kPicture, top_down));
  }
  // From the second line on, at most what is left.
  std::vector<std::uint8_t> last(3 * 4, 0xAB);
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 1, 5, last.data(), rgb32_header(3, -2), kDibRgbColors), 1);
  const std::vector<std::uint8_t> both = bgrx_rows(kPicture, true);
  EXPECT_EQ(last, std::vector<std::uint8_t>(both.begin() + 12, both.end()));
  EXPECT_TRUE(release_screen_dc(*screen));
  EXPECT_TRUE(close_clipboard());
}

TEST_F(ClipboardBitmapTest, TheHandleIsThereOnlyForTheHolderAndOnlyWithAPicture) {
  put_picture(kPicture);
  EXPECT_FALSE(clipboard_bitmap()) << "not open";
  ASSERT_TRUE(open_clipboard(window_));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(set_clipboard_text(u"文字"));
  EXPECT_FALSE(clipboard_bitmap()) << "text only";
  EXPECT_TRUE(close_clipboard());
}

TEST_F(ClipboardBitmapTest, ANewPictureOrEmptyingDeletesTheHandedOutBitmap) {
  put_picture(kPicture);
  ASSERT_TRUE(open_clipboard(window_));
  const auto first = clipboard_bitmap();
  ASSERT_TRUE(first);
  EXPECT_EQ(gdi_object_count(), objects_before_ + 1);
  ASSERT_TRUE(set_clipboard_image(WindowImage{1, 1, {0xFF000000}}));
  EXPECT_FALSE(bitmap_size(*first)) << "the old picture's bitmap is gone";
  const auto second = clipboard_bitmap();
  ASSERT_TRUE(second);
  EXPECT_EQ(bitmap_size(*second)->width, 1);
  ASSERT_TRUE(empty_clipboard());
  EXPECT_FALSE(bitmap_size(*second));
  EXPECT_EQ(gdi_object_count(), objects_before_);
  EXPECT_TRUE(close_clipboard());
}

TEST_F(ClipboardBitmapTest, AClipboardOfItsOwnDeletesItsBitmapWhenItGoes) {
  std::optional<BitmapHandle> bitmap;
  {
    Clipboard own;
    ASSERT_TRUE(own.open(window_));
    ASSERT_TRUE(own.empty());
    ASSERT_TRUE(own.set_image(kPicture));
    bitmap = own.bitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(own.close());
  }
  EXPECT_FALSE(bitmap_size(*bitmap));
}

TEST_F(ClipboardBitmapTest, GetDIBitsRefusesWhatGdiRefusesAndCopiesNothing) {
  const auto screen = get_screen_dc();
  ASSERT_TRUE(screen);
  const auto bitmap = create_picture_bitmap(kPicture);
  ASSERT_TRUE(bitmap);
  std::vector<std::uint8_t> bits(3 * 2 * 4, 0xAB);
  const std::vector<std::uint8_t> untouched = bits;

  BitmapInfoHeader sixteen_bits = rgb32_header(3, -2);
  sixteen_bits.bit_count = 16;
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), sixteen_bits, kDibRgbColors), 0);
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(4, -2), kDibRgbColors), 0) << "other width";
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, -3), kDibRgbColors), 0) << "other height";
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 2, 1, bits.data(), rgb32_header(3, -2), kDibRgbColors), 0) << "past the end";
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, nullptr, rgb32_header(3, -2), kDibRgbColors), 0);
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, -2), 1), 0) << "DIB_PAL_COLORS";
  EXPECT_EQ(get_di_bits(DeviceContext{0}, *bitmap, 0, 2, bits.data(), rgb32_header(3, -2), kDibRgbColors), 0);
  EXPECT_EQ(get_di_bits(*screen, BitmapHandle{0}, 0, 2, bits.data(), rgb32_header(3, -2), kDibRgbColors), 0);
  script_call_failure(FailingCall::DiBits, kErrorInvalidParameter);
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, -2), kDibRgbColors), 0) << "scripted";

  const auto memory = create_compatible_dc(*screen);
  ASSERT_TRUE(memory);
  const auto stock = select_object(*memory, *bitmap);
  ASSERT_TRUE(stock);
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, -2), kDibRgbColors), 0) << "selected";
  EXPECT_EQ(bits, untouched);
  ASSERT_TRUE(select_object(*memory, *stock));
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 2, bits.data(), rgb32_header(3, -2), kDibRgbColors), 2) << "deselected";

  EXPECT_TRUE(delete_dc(*memory));
  EXPECT_TRUE(delete_object(*bitmap));
  EXPECT_TRUE(release_screen_dc(*screen));
  EXPECT_FALSE(create_picture_bitmap(WindowImage{2, 2, {1, 2, 3}})) << "words are not width × height";
  EXPECT_FALSE(create_picture_bitmap(WindowImage{}));
}

}  // namespace
}  // namespace tavn
