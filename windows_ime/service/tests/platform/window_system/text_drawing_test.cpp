// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/text_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/device_context_colours.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// What the colour setters answer when the context is unknown or has ended, in place of the
// previous colour.
constexpr std::uint32_t kClrInvalid = 0xFFFFFFFFU;

class TextDrawing : public ::testing::Test {
 protected:
  // The provider installed by `record_requests` captures this fixture, so it has to be removed
  // before the fixture is destroyed.
  void TearDown() override { set_text_draw_provider({}); }

  // A provider that keeps what it was asked and marks the picture's first pixel.
  void record_requests(std::int32_t answer = 17) {
    set_text_draw_provider([this, answer](WindowImage& picture, TextDrawRequest& request) {
      asked_.push_back(Asked{request, std::string(request.text)});
      // A measuring request only resizes the rectangle and leaves the picture alone. With left 5,
      // top 6 and an answer of 25, right becomes 45 and bottom 31.
      if ((request.format & kDtCalcRect) != 0) {
        request.rect.right = request.rect.left + 40;
        request.rect.bottom = request.rect.top + answer;
      } else if (!picture.words.empty()) {
        // One known pixel is enough for a test to tell that the provider drew, and into which
        // picture.
        picture.words[0] = 0xFF123456U;
      }
      return answer;
    });
  }

  // The request as it came, with a copy of its text, which it only borrows.
  struct Asked : TextDrawRequest {
    std::string text;
  };
  // Must stay declared before `window_`, whose initialiser calls `make` on it.
  RecordingClass windows_{"TextDrawingTest"};
  WindowHandle window_ = windows_.make(0, 0, 30, 20);
  std::vector<Asked> asked_;
};

TEST_F(TextDrawing, EachContextKeepsItsOwnColoursFromTheDefaults) {
  // Two contexts of one window are open at once, so colours stored per window instead of per
  // context would show up in `two`.
  const DeviceContext one = get_dc(window_);
  const DeviceContext two = get_dc(window_);
  EXPECT_EQ(text_color(one), rgb(0, 0, 0));
  EXPECT_EQ(dc_brush_color(one), rgb(255, 255, 255));
  // Each setter answers the colour it replaces. The background colour is checked only that way:
  // white here, then (1, 2, 3) at the next `set_bk_color`.
  EXPECT_EQ(set_bk_color(one, rgb(1, 2, 3)), rgb(255, 255, 255));
  EXPECT_EQ(set_text_color(one, rgb(10, 20, 30)), rgb(0, 0, 0));
  EXPECT_EQ(set_text_color(one, rgb(40, 50, 60)), rgb(10, 20, 30));
  EXPECT_EQ(set_dc_brush_color(one, rgb(7, 8, 9)), rgb(255, 255, 255));
  EXPECT_EQ(set_bk_color(one, rgb(4, 5, 6)), rgb(1, 2, 3));
  EXPECT_EQ(text_color(one), rgb(40, 50, 60));
  EXPECT_EQ(dc_brush_color(one), rgb(7, 8, 9));
  // The other context of the same window is untouched.
  EXPECT_EQ(text_color(two), rgb(0, 0, 0));
  EXPECT_EQ(dc_brush_color(two), rgb(255, 255, 255));
  release_dc(window_, one);
  release_dc(window_, two);
}

TEST_F(TextDrawing, AnUnknownOrEndedContextHasNoColours) {
  const DeviceContext unknown{987654321};
  EXPECT_EQ(set_text_color(unknown, rgb(1, 1, 1)), kClrInvalid);
  EXPECT_EQ(set_bk_color(unknown, rgb(1, 1, 1)), kClrInvalid);
  EXPECT_EQ(set_dc_brush_color(unknown, rgb(1, 1, 1)), kClrInvalid);
  EXPECT_FALSE(text_color(unknown));
  EXPECT_FALSE(dc_brush_color(DeviceContext{}));

  // Counted against a starting value, so entries kept for other contexts do not matter.
  const std::size_t before = window_system::kept_device_context_colours();
  const DeviceContext dc = get_dc(window_);
  (void)set_text_color(dc, rgb(9, 9, 9));
  EXPECT_EQ(window_system::kept_device_context_colours(), before + 1);
  release_dc(window_, dc);
  EXPECT_EQ(window_system::kept_device_context_colours(), before);
  // The handle was valid a moment ago, but after its release it is treated like an unknown one.
  EXPECT_EQ(set_text_color(dc, rgb(1, 1, 1)), kClrInvalid);
}

TEST_F(TextDrawing, EveryWayAContextEndsDropsItsColours) {
  const std::size_t before = window_system::kept_device_context_colours();
  windows_.answer([](WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    // The context to print into arrives in wparam. Setting a colour on it creates an entry that
    // must be gone by the time `print_client` returns.
    if (m == kWmPrintClient) (void)set_text_color(DeviceContext{wp}, rgb(1, 2, 3));
    return std::nullopt;
  });
  ASSERT_TRUE(print_client(window_));
  EXPECT_EQ(window_system::kept_device_context_colours(), before);

  const PaintStruct paint = begin_paint(window_);
  (void)set_dc_brush_color(paint.dc, rgb(1, 2, 3));
  // The entry lasts as long as the paint does; `end_paint` drops it just as `release_dc` does for
  // a context from `get_dc`.
  EXPECT_EQ(window_system::kept_device_context_colours(), before + 1);
  end_paint(window_, paint);
  EXPECT_EQ(window_system::kept_device_context_colours(), before);
  windows_.answer({});
}

TEST_F(TextDrawing, WithoutAProviderNothingIsDrawn) {
  const DeviceContext dc = get_dc(window_);
  // A copy taken before the call, so that any changed pixel shows in the comparison.
  const std::vector<std::uint32_t> blank = device_context_image(dc)->words;
  WindowRect rect{0, 0, 30, 20};
  EXPECT_EQ(draw_text(dc, "text", rect, kDtSingleLine, FontHandle{}), 0);
  EXPECT_EQ(device_context_image(dc)->words, blank);
  EXPECT_EQ(rect, (WindowRect{0, 0, 30, 20}));
  release_dc(window_, dc);
}

TEST_F(TextDrawing, TheProviderGetsTheFontTheRectangleTheFormatAndTheTextColour) {
  record_requests();
  const FontHandle font = create_font("Noto Sans", -21, 700, true);
  const DeviceContext dc = get_dc(window_);
  (void)set_text_color(dc, rgb(200, 100, 50));
  WindowRect rect{2, 3, 28, 18};
  // The 17 is the provider's default answer, handed back unchanged by `draw_text`.
  EXPECT_EQ(draw_text(dc, "a&b", rect, kDtRight | kDtNoPrefix, font), 17);
  ASSERT_EQ(asked_.size(), 1U);
  // The ampersand arrives as written, and the format flags reach the provider unchanged along with
  // it.
  EXPECT_EQ(asked_[0].text, "a&b");
  EXPECT_EQ(asked_[0].font, (FontDescription{"Noto Sans", -21, 700, true}));
  EXPECT_EQ(asked_[0].rect, (WindowRect{2, 3, 28, 18}));
  EXPECT_EQ(asked_[0].format, kDtRight | kDtNoPrefix);
  EXPECT_EQ(asked_[0].colour, rgb(200, 100, 50));
  EXPECT_EQ(device_context_image(dc)->words[0], 0xFF123456U);  // it drew into the window's picture
  EXPECT_EQ(rect, (WindowRect{2, 3, 28, 18}));                  // drawing leaves the rectangle

  // No font selected: the system font; a deleted font counts as none.
  ASSERT_TRUE(delete_font(font));
  (void)draw_text(dc, "x", rect, 0, font);
  ASSERT_EQ(asked_.size(), 2U);
  // The deleted handle is still passed in, and the request falls back to the system font, Segoe UI
  // at height 16.
  EXPECT_EQ(asked_[1].font.family, "Segoe UI");
  EXPECT_EQ(asked_[1].font.height, 16);
  release_dc(window_, dc);
}

TEST_F(TextDrawing, MeasuringGivesBackTheExtentAndDrawsNothing) {
  record_requests(25);
  const DeviceContext dc = get_dc(window_);
  const std::vector<std::uint32_t> blank = device_context_image(dc)->words;
  WindowRect rect{5, 6, 10, 10};
  EXPECT_EQ(draw_text(dc, "measure", rect, kDtCalcRect | kDtSingleLine, FontHandle{}), 25);
  // Left and top stay; the provider's 40 by 25 extent gives 5 + 40 = 45 and 6 + 25 = 31, beyond
  // the rectangle passed in.
  EXPECT_EQ(rect, (WindowRect{5, 6, 45, 31}));
  EXPECT_EQ(device_context_image(dc)->words, blank);
  release_dc(window_, dc);
}

TEST_F(TextDrawing, AnUnknownContextOrAnEmptyTextNeverReachesTheProvider) {
  record_requests();
  WindowRect rect{0, 0, 10, 10};
  EXPECT_EQ(draw_text(DeviceContext{123456789}, "x", rect, 0, FontHandle{}), 0);
  const DeviceContext dc = get_dc(window_);
  EXPECT_EQ(draw_text(dc, "", rect, 0, FontHandle{}), 0);
  release_dc(window_, dc);
  // The same call with a context that has been released. Like the unknown context and the empty
  // text, it answers 0 and leaves `asked_` empty.
  EXPECT_EQ(draw_text(dc, "x", rect, 0, FontHandle{}), 0);
  EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace tavn
