// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture_overlay.h"
#include "platform/capture_png.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/memory_dc.h"
#include "platform/window_system/system_errors.h"
#include "window_system/desktop_picture.h"
#include "window_system/png_reader.h"

namespace tavn {
namespace {

// The default 1920×1080 monitor shows the test picture; beyond it the screen is black.
constexpr WindowRect kMonitor{0, 0, 1920, 1080};

// The baseline count is taken after the desktop picture is set, and it is compared after scripted
// failures and backgrounds are cleared. A test therefore passes only if its body leaves as many
// GDI objects as it found, even when it ends early on a failed assertion.
class CaptureBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::set_desktop_picture(kMonitor);
    objects_before_ = gdi_object_count();
  }
  void TearDown() override {
    clear_scripted_failures();
    clear_desktop_backgrounds();
    EXPECT_EQ(gdi_object_count(), objects_before_) << "GDI objects were left behind";
  }
  std::size_t objects_before_ = 0;
  testdata::LibpngReader reader_;
};

// Both limits are inclusive: a side of 16 is accepted, and so are 2000 × 2000 = 4,000,000 pixels,
// while 2001 × 2000 = 4,002,000 is refused. The area case with a height of 16 shows that one long
// side is enough.
TEST_F(CaptureBitmapTest, SidesBelow16AndAreasAbove4MillionPixelsAreRefusedBeforeAnyCopy) {
  struct Case {
    CaptureRegion region;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {{0, 0, 15, 16}, "框选区域太小"},
      {{0, 0, 16, 15}, "框选区域太小"},
      {{0, 0, -16, 16}, "框选区域太小"},
      {{0, 0, 16, 16}, std::nullopt},
      {{-100, 500, 2000, 2000}, std::nullopt},
      {{0, 0, 2001, 2000}, "框选区域太大，请选小一点再试"},
      {{0, 0, 2000, 2001}, "框选区域太大，请选小一点再试"},
      {{0, 0, 4'000'001, 16}, "框选区域太大，请选小一点再试"},
      // 2^32 pixels: 0 when multiplied in 32 bits.
      {{0, 0, 65536, 65536}, "框选区域太大，请选小一点再试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.region.width << "x" << c.region.height);
    // The scripted failure is used up by the first request for a screen DC. An accepted region
    // spends it in the first capture, so the second one succeeds; a refused region leaves it for
    // the direct request below, which also clears it before the next case.
    script_call_failure(FailingCall::ScreenDc, kErrorNotEnoughMemory);  // a refusal never reaches the screen
    const auto refused = capture_region_bitmap(c.region);
    if (c.error) {
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error(), *c.error);
      const auto screen = get_screen_dc();  // still scripted to fail unless the refusal asked for it
      EXPECT_FALSE(screen) << "the screen was asked for";
      if (screen) (void)release_screen_dc(*screen);
      continue;
    }
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "取屏幕 DC 失败");
    const auto png = capture_region_bitmap(c.region);
    ASSERT_TRUE(png) << png.error();
    const auto picture = reader_.decode(png->data(), png->size());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, static_cast<std::uint32_t>(c.region.width));
    ASSERT_EQ(picture->height, static_cast<std::uint32_t>(c.region.height));
    // Inside the monitor each pixel is the desktop's there, opaque; outside it is black.
    for (std::uint32_t y = 0; y < picture->height; y += 7) {
      for (std::uint32_t x = 0; x < picture->width; x += 5) {
        // For the region at (-100, 500), picture column 95 is screen column -5 and must be black,
        // while column 100 is screen column 0 and shows the desktop. Row 574 is screen row 1074,
        // still inside; row 581 is 1081, below the monitor.
        const WindowPoint on_screen{c.region.left + static_cast<std::int32_t>(x),
                                    c.region.top + static_cast<std::int32_t>(y)};
        const std::uint32_t want = kMonitor.contains(on_screen)
                                       ? testdata::desktop_picture_word(on_screen.x, on_screen.y)
                                       : kOutsideMonitorsColour;
        ASSERT_EQ(picture->argb(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(CaptureBitmapTest, EachFailingGdiStepHasItsTextAndGivesBackWhatWasTaken) {
  struct Case {
    FailingCall call;
    const char* error;
  };
  const Case cases[] = {
      {FailingCall::ScreenDc, "取屏幕 DC 失败"},
      {FailingCall::CompatibleDc, "创建内存 DC 失败"},
      {FailingCall::DibSection, "创建 DIB 失败"},
      {FailingCall::BitBlt, "屏幕拷贝失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    script_call_failure(c.call, kErrorNotEnoughMemory);
    const auto failed = capture_region_bitmap(CaptureRegion{10, 20, 64, 32});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), c.error);
    // Counting inside the loop ties a leak to the step that failed; TearDown alone could not tell
    // which one it was.
    EXPECT_EQ(gdi_object_count(), objects_before_);
  }
  // With the four failures spent, the same region is captured, so the errors above came from the
  // script and not from the region.
  EXPECT_TRUE(capture_region_bitmap(CaptureRegion{10, 20, 64, 32}));
}

TEST_F(CaptureBitmapTest, TheEncodingStepChecksTheImageAndNamesTheEncodersFailure) {
  EXPECT_EQ(encode_capture_png(0, 16, {}).error(), "截图尺寸非法");
  EXPECT_EQ(encode_capture_png(16, 0, {}).error(), "截图尺寸非法");
  // A 16 × 16 image needs exactly 1024 bytes of RGBA. One byte short and one whole pixel too many
  // are both refused.
  EXPECT_EQ(encode_capture_png(16, 16, std::vector<std::uint8_t>(16 * 16 * 4 - 1)).error(), "构造位图失败");
  EXPECT_EQ(encode_capture_png(16, 16, std::vector<std::uint8_t>(16 * 16 * 4 + 4)).error(), "构造位图失败");
  // libpng refuses a row this long; its words follow the prefix.
  const std::uint32_t too_wide = 1'000'001;
  // One row of 4,000,004 bytes matches the stated size, so the length check passes and the failure
  // comes from the encoder.
  const std::vector<std::uint8_t> wide(std::size_t{too_wide} * 4, 255);
  // Calling the encoder directly supplies its own wording for the comparison, so the test does not
  // depend on the exact libpng message.
  const auto encoder = encode_rgba_png(too_wide, 1, wide);
  ASSERT_FALSE(encoder);
  const auto failed = encode_capture_png(too_wide, 1, wide);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "PNG 编码失败：" + encoder.error());
}

}  // namespace
}  // namespace tavn
