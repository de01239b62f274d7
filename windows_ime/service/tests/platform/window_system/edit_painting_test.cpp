// SPDX-License-Identifier: Apache-2.0
// What an edit paints: the parent's background, each shown line through the text painter in the
// parent's text colour and alignment, the selection inverted, and a subclass drawing after it.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace tavn {
namespace {

using testdata::DrawnText;
using testdata::EditFixture;
using testdata::picture_word;
using testdata::pixel_of;
using testdata::select_range;

using EditPainting = EditFixture;

constexpr std::uint32_t kDarkBackground = rgb(0x20, 0x22, 0x28);
constexpr std::uint32_t kLightText = rgb(0xEE, 0xEE, 0xEE);


// An edit without a frame gives an empty image, so the background test's width check stops the
// test before it reads a pixel. The result is a value of its own: after a change the tests call
// this again rather than look at an image taken earlier.
WindowImage picture_of(WindowHandle edit) {
  const auto frame = window_frame(edit);
  return frame ? frame->image : WindowImage{};
}

TEST_F(EditPainting, TheBackgroundIsTheBrushTheParentAnswers) {
  struct Case {
    const char* name;
    std::intptr_t brush;
    std::uint32_t expected;
  };
  // The parent's lambda sets the dark DC brush colour in each case, yet the last two rows expect
  // white. The colour counts only when the answer is kDcBrush itself; an answer of 0 or of a value
  // that is no known brush falls back to white.
  const Case cases[] = {
      {"DC brush", kDcBrush, kDarkBackground},
      {"none", 0, rgb(0xFF, 0xFF, 0xFF)},
      {"unknown", 0x1234, rgb(0xFF, 0xFF, 0xFF)},
  };
  for (const Case& c : cases) {
    answer_colours([&](DeviceContext dc, WindowHandle) {
      (void)set_dc_brush_color(dc, kDarkBackground);
      (void)set_text_color(dc, kLightText);
      return c.brush;
    });
    const WindowHandle edit = make_edit(0, {10, 10, 70, 30});
    ASSERT_TRUE(redraw_window(edit));
    const WindowImage image = picture_of(edit);
    // The rectangle is left, top, right, bottom, so 70 - 10 gives 60 columns. The samples below
    // are then the first pixel, the last one at 59,19 and one in the middle, which a fill one
    // pixel short would miss.
    ASSERT_EQ(image.width, 60U) << c.name;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{59, 19}, std::pair{30, 10}}) {
      EXPECT_EQ(pixel_of(image, x, y), picture_word(c.expected)) << c.name << " at " << x << "," << y;
    }
    (void)destroy_window(edit);
  }
}

TEST_F(EditPainting, EachShownLineIsDrawnInItsRowInTheTextColourClippedToTheFormatRect) {
  answer_colours([](DeviceContext dc, WindowHandle) {
    (void)set_text_color(dc, kLightText);
    return kDcBrush;
  });
  // Three whole lines of twenty pixels and half of a fourth.
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 100, 70});
  (void)give_font(edit);
  ASSERT_TRUE(set_edit_text(edit, u"one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix"));
  (void)send_message(edit, kEmLineScroll, 0, 1);
  // The fixture collects what the text painter is asked to draw. Clearing right before the redraw
  // keeps draws caused by the setup, such as setting the text or scrolling, out of the count.
  drawn_.clear();
  ASSERT_TRUE(redraw_window(edit));
  // Must stop the test on a wrong count, since the loop indexes the four entries of texts by the
  // size of drawn_.
  ASSERT_EQ(drawn_.size(), 4U);
  const char* texts[] = {"two", "three", "four", "five"};
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    const DrawnText& d = drawn_[i];
    EXPECT_EQ(d.text, texts[i]);
    const auto top = static_cast<std::int32_t>(i) * 20;
    // Row i starts at i * 20 and is cut at the client's bottom. For i = 3 the top is 60 and the
    // bottom min(80, 70) = 70, so the half-visible line is still drawn, but clipped.
    EXPECT_EQ(d.rect, (WindowRect{0, top, 100, std::min(top + 20, 70)})) << i;
    EXPECT_EQ(d.colour, kLightText);
    EXPECT_EQ(d.format & (kDtRight | kDtRtlReading), 0U);
  }

  // A format rectangle inset from the client area bounds the rows.
  const WindowRect inset{5, 4, 95, 44};
  (void)send_message(edit, kEmSetRect, 0, reinterpret_cast<std::intptr_t>(&inset));
  drawn_.clear();
  ASSERT_TRUE(redraw_window(edit));
  // The inset rectangle is 44 - 4 = 40 pixels high, which is room for two rows of twenty. They
  // start at its top, 4, and not at the client's, and span its 5 to 95 across.
  ASSERT_EQ(drawn_.size(), 2U);
  EXPECT_EQ(drawn_[0].rect, (WindowRect{5, 4, 95, 24}));
  EXPECT_EQ(drawn_[1].rect, (WindowRect{5, 24, 95, 44}));

  // A disabled edit draws in the grey of disabled text.
  (void)enable_window(edit, false);
  drawn_.clear();
  ASSERT_TRUE(redraw_window(edit));
  ASSERT_FALSE(drawn_.empty());
  // The parent still answers with kLightText here, so the grey of a disabled edit wins over the
  // colour the parent set.
  EXPECT_EQ(drawn_[0].colour, rgb(0x6D, 0x6D, 0x6D));
}

TEST_F(EditPainting, RightAlignedStylesAskForRightAlignedRightToLeftTextFromTheNextPaint) {
  struct Case {
    std::uint32_t ex_style;
    std::uint32_t format;
  };
  const Case cases[] = {
      {0, 0},
      {kWsExRight, kDtRight},
      {kWsExRtlReading, kDtRight | kDtRtlReading},
      {kWsExRight | kWsExRtlReading, kDtRight | kDtRtlReading},
  };
  // One edit goes through all the cases, so a style remembered from its creation or from the case
  // before would fail the next row. kWsExRtlReading alone already asks for kDtRight as well.
  const WindowHandle edit = make_edit(0, {0, 0, 100, 20});
  ASSERT_TRUE(set_edit_text(edit, u"\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5"));
  for (const Case& c : cases) {
    (void)set_window_long(edit, WindowLong::ExStyle, c.ex_style);
    drawn_.clear();
    ASSERT_TRUE(redraw_window(edit));
    ASSERT_EQ(drawn_.size(), 1U);
    // The mask leaves the other format bits out of the comparison; only alignment and reading
    // order are checked here.
    EXPECT_EQ(drawn_[0].format & (kDtRight | kDtRtlReading), c.format) << c.ex_style;
    // Right-to-left text reaches the painter in the order it is stored. Reversing it is not the
    // edit's task, whatever the style.
    EXPECT_EQ(drawn_[0].text, "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5");
  }
}

TEST_F(EditPainting, TheSelectionIsAnInvertedBandWhileTheEditHasTheFocus) {
  answer_colours([](DeviceContext dc, WindowHandle) {
    (void)set_dc_brush_color(dc, kDarkBackground);
    return kDcBrush;
  });
  struct Case {
    std::uint32_t ex_style;
    std::int32_t band_left;  // the first character of "abcd" on the first line
    std::int32_t band_right;
  };
  // Four characters of ten pixels in a width of 100. Left-aligned, the first character covers 0 to
  // 10; right-aligned, the line starts at 100 - 40 = 60, so it covers 60 to 70; read from the
  // right, it is the rightmost cell, 90 to 100.
  const Case cases[] = {{0, 0, 10}, {kWsExRight, 60, 70}, {kWsExRtlReading, 90, 100}};
  for (const Case& c : cases) {
    const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 100, 40}, c.ex_style);
    (void)give_font(edit);
    ASSERT_TRUE(set_edit_text(edit, u"abcd\r\nef"));
    (void)set_focus(edit);
    select_range(edit, 0, 1);
    WindowImage image = picture_of(edit);
    // Inversion flips the three colour bytes and leaves the top byte alone, so a channel of 0x20
    // becomes 0xDF.
    const std::uint32_t inverted = picture_word(kDarkBackground) ^ 0x00FFFFFFU;
    // A step of 5 samples each ten-pixel character cell twice. The rows at y 10 and 30 are the
    // middles of the two lines, and the second line must stay plain because the selection ends on
    // the first.
    for (std::int32_t x = 0; x < 100; x += 5) {
      const bool in_band = x >= c.band_left && x < c.band_right;
      EXPECT_EQ(pixel_of(image, x, 10), in_band ? inverted : picture_word(kDarkBackground)) << c.ex_style << " x " << x;
      EXPECT_EQ(pixel_of(image, x, 30), picture_word(kDarkBackground)) << c.ex_style << " second line, x " << x;
    }
    // Without the focus the selection is not shown, unless the edit keeps it shown.
    (void)set_focus(parent_);
    image = picture_of(edit);
    EXPECT_EQ(pixel_of(image, c.band_left, 10), picture_word(kDarkBackground)) << c.ex_style;
    (void)set_window_long(edit, WindowLong::Style, get_window_long(edit, WindowLong::Style) | kEsNoHideSel);
    // The style bit is written directly into the window's style, so a redraw is asked for before
    // the picture is read. The focus is still on the parent, which leaves kEsNoHideSel as the one
    // reason for the band to be back.
    ASSERT_TRUE(redraw_window(edit));
    EXPECT_EQ(pixel_of(picture_of(edit), c.band_left, 10), inverted) << c.ex_style;
    (void)destroy_window(edit);
  }
}

TEST_F(EditPainting, ASubclassDrawsIntoTheEditsPictureAfterItsOwnPaint) {
  answer_colours([](DeviceContext dc, WindowHandle) {
    (void)set_dc_brush_color(dc, kDarkBackground);
    return kDcBrush;
  });
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 80, 30});
  ASSERT_TRUE(set_window_subclass(
      edit,
      [](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        // The edit's own paint has to run first. Marks made before it would be covered by the
        // background it fills.
        const std::intptr_t result = def_subclass_proc(w, m, wp, lp);
        if (m == kWmPaint) {
          // One mark through GetDC, one through a second BeginPaint.
          const DeviceContext dc = get_dc(w);
          (void)fill_rect(dc, WindowRect{2, 2, 4, 4}, rgb(0xFF, 0, 0));
          release_dc(w, dc);
          // This second paint must not fill the background again: the red mark made just above
          // through get_dc is expected to survive it.
          const PaintStruct paint = begin_paint(w);
          (void)fill_rect(paint.dc, WindowRect{10, 2, 12, 4}, rgb(0, 0xFF, 0));
          end_paint(w, paint);
        }
        return result;
      },
      2, 0));
  ASSERT_TRUE(redraw_window(edit));
  const WindowImage image = picture_of(edit);
  EXPECT_EQ(pixel_of(image, 2, 2), picture_word(rgb(0xFF, 0, 0)));
  EXPECT_EQ(pixel_of(image, 10, 2), picture_word(rgb(0, 0xFF, 0)));
  // A pixel away from both marks still has the parent's colour, so the subclass added to the
  // edit's picture and did not replace it.
  EXPECT_EQ(pixel_of(image, 40, 20), picture_word(kDarkBackground));
  (void)remove_window_subclass(edit, 2);
}

}  // namespace
}  // namespace tavn
