// SPDX-License-Identifier: Apache-2.0
// The recents rows: which line of an entry shows, the selected row's fill and focus ring, the
// hover fill of each mode, when the scroll bar shows, the side the texts start from, and that rows
// out of sight are not shaped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "translation_shell_fixture.h"

namespace tavn {
namespace {

using testdata::blended;
using testdata::opaque;

// A line counts as blank when it holds nothing but white space, and U+3000, the ideographic space,
// is white space here. A carriage return is trimmed with the rest, so CR LF text leaves no stray
// character. Text without a filled line gives an empty string.
TEST(FirstFilledLine, SkipsBlankLinesAndTrims) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Hello", "Hello"},
      {"\n\n  Hello there \nworld", "Hello there"},
      {"Hello\r\nworld", "Hello"},
      {"\r\n \t\r\n\u3000x\r", "x"},
      {" \n\t\n", ""},
      {"", ""},
      {"one\ntwo", "one"},
  };
  for (const auto& c : cases) EXPECT_EQ(first_filled_line(c.text), c.shown) << c.text;
}

// Paints the rows alone on a picture of their own, so row coordinates are picture coordinates and
// nothing else of the window can colour a probed pixel.
class RecentsRowPainting : public testdata::GeneratedFontStore {
 protected:
  Pixmap paint(const std::vector<Recent>& recents, const RecentsRowsState& state, float s = 1.0F,
               std::uint32_t width = 180, std::uint32_t height = 150, bool dark = false) {
    Pixmap picture = *Pixmap::create(width, height);
    // Heights are measured at the density that matches the scale, 96 for 1.0 and 144 for 1.5.
    // Measuring at one and painting at the other would put texts and row edges out of step.
    const std::vector<float> heights =
        recents_row_heights(recents, static_cast<std::uint32_t>(std::lround(96.0F * s)), store_);
    paint_recents_rows(picture, recents, heights, state, s, testdata::probe_colors(dark), store_);
    return picture;
  }
  // The light probe colours. A test that paints dark has to fetch its own set for the colours it
  // expects.
  const ToolWindowColors colors_ = testdata::probe_colors();
  const std::vector<Recent> two_ = {{"Good morning", "Bonjour", "cloud", "auto", "fr"},
                                    {"Thank you", "Merci", "cloud", "auto", "fr"}};
};

// Compares whole pictures: an entry with blank lines, indents or carriage returns must paint
// exactly like one holding just the visible line.
TEST_F(RecentsRowPainting, ARowShowsTheFirstLineThatIsNotBlank) {
  const struct {
    const char* name;
    const char* src;
    const char* dst;
  } cases[] = {
      {"blank lines first", "\n  \n\tGood morning\nand more", "\r\n\nBonjour"},
      {"carriage returns", "Good morning\r\nsecond", "Bonjour\r\n"},
  };
  // The three remaining fields are empty here and in the cases, so the source and target texts are
  // all that can make a difference.
  const Pixmap plain = paint({{"Good morning", "Bonjour", "", "", ""}}, {});
  for (const auto& c : cases) {
    EXPECT_EQ(paint({{c.src, c.dst, "", "", ""}}, {}), plain) << c.name;
  }
  EXPECT_NE(paint({{"Good", "Bon", "", "", ""}}, {}), plain);  // the generated glyphs differ only in count
}

// The fill marks the selection and the ring marks the focus, and the two are checked separately at
// both scales.
TEST_F(RecentsRowPainting, TheSelectedRowIsRingedOnlyWhileTheListHasTheFocus) {
  for (const float s : {1.0F, 1.5F}) {
    const std::vector<float> heights = recents_row_heights(two_, static_cast<std::uint32_t>(96 * s), store_);
    const RecentsListGeometry g = recents_list_geometry(heights, 180, 150, 0, s);
    // Half way down the second row, where its left and right edges are straight and clear of the
    // corners.
    const auto y = static_cast<std::uint32_t>(g.row_tops[1] + heights[1] / 2.0F);
    for (const bool focused : {false, true}) {
      SCOPED_TRACE(std::to_string(s) + (focused ? " focused" : " not focused"));
      RecentsRowsState state;
      state.selected = 1;
      state.focused = focused;
      const Pixmap picture = paint(two_, state, s);
      // The two rows fit without a scroll bar, so the row runs the full 180 pixels and its edges
      // are columns 0 and 179. Without the focus the plain fill reaches the same columns.
      EXPECT_EQ(picture.pixel(0, y), opaque(focused ? colors_.accent : colors_.surface));
      EXPECT_EQ(picture.pixel(179, y), opaque(focused ? colors_.accent : colors_.surface));
      // Inside the ring, the row's own fill.
      EXPECT_EQ(picture.pixel(3, y), opaque(colors_.surface));
      // The other row keeps the panel.
      EXPECT_EQ(picture.pixel(2, static_cast<std::uint32_t>(g.row_tops[0] + 3)), opaque(colors_.surface_alt));
    }
  }
}

TEST_F(RecentsRowPainting, AHoveredRowTakesTheFillOfItsMode) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const ToolWindowColors colors = testdata::probe_colors(dark);
    RecentsRowsState state;
    state.hovered = 0;
    const Pixmap picture = paint(two_, state, 1.0F, 180, 150, dark);
    const Color fill = dark ? kRecentsHoverDark : kRecentsHoverLight;
    // The hover colour is blended over the panel, so a small rounding difference is allowed.
    EXPECT_TRUE(testdata::near(picture.pixel(2, 10), blended(fill, colors.surface_alt)));
    // Needed beside the tolerant check above, which a very faint fill could pass even if nothing
    // had been painted.
    EXPECT_NE(picture.pixel(2, 10), opaque(colors.surface_alt));
    // A selected row is filled as selected even under the pointer.
    state.selected = 0;
    // The state still has row 0 hovered, so selection and hover meet on the same row here.
    EXPECT_EQ(paint(two_, state, 1.0F, 180, 150, dark).pixel(2, 10), opaque(colors.surface));
  }
}

// Rows of 150.4 pixels in a height of 150 get no bar, rows of 150.6 do. The tolerance keeps
// fractional row heights from bringing up a bar with nothing worth scrolling to.
TEST_F(RecentsRowPainting, TheScrollBarShowsOnceTheRowsOverflowByMoreThanHalfAPixel) {
  const Recent row{"Good morning", "Bonjour", "", "", ""};
  const float h = 150.0F;
  for (const float overflow : {0.4F, 0.6F}) {
    SCOPED_TRACE(overflow);
    // The height is set by hand instead of measured, which makes the overflow exact. Geometry and
    // painting must both be given this same vector.
    const std::vector<float> heights = {h + overflow};
    const RecentsListGeometry g = recents_list_geometry(heights, 180, h, 0, 1.0F);
    EXPECT_EQ(g.thumb.has_value(), overflow > 0.5F);
    // A bar takes its width from the rows, two gaps in all. Without one the rows keep the full
    // width.
    EXPECT_FLOAT_EQ(g.content_width, overflow > 0.5F ? 180.0F - 2.0F * g.gap : 180.0F);
    Pixmap picture = *Pixmap::create(180, 150);
    const std::vector<Recent> one{row};
    paint_recents_rows(picture, one, heights, {}, 1.0F, colors_, store_);
    // The thumb column: round(4) wide, round(1) from the right edge.
    const Rgba8 thumb = blended(translation_thumb_colour(colors_, false), colors_.surface_alt);
    // The thumb covers columns 175 to 178, so column 177 lies inside it. With so little overflow
    // it fills nearly the whole track, and row 75 is well within it.
    EXPECT_EQ(testdata::near(picture.pixel(180 - 1 - 2, 75), thumb), overflow > 0.5F);
  }
}

// At scale 1 the track is 96 pixels. Ten rows make a content of 436, so the thumb is 96 × 100 /
// 436, about 22 pixels. A hundred rows make 4396 and a share of about 2, which is raised to 20.
TEST_F(RecentsRowPainting, TheThumbRunsFromTheTopToTheTrackEnd) {
  // Ten rows give a thumb of its share of the track, a hundred one of the least length.
  for (const auto& [rows, s] : {std::pair{10, 1.0F}, std::pair{10, 1.5F}, std::pair{100, 1.0F}, std::pair{100, 1.5F}}) {
    const std::vector<float> heights(static_cast<std::size_t>(rows), 40.0F);
    const float height = 100.0F * s;
    // The furthest scroll: the rows plus one gap fewer than there are rows, less the visible
    // height. Ten rows at scale 1 give 400 + 36 - 100 = 336.
    const float overflow = static_cast<float>(rows) * 40.0F + static_cast<float>(rows - 1) * std::round(4 * s) - height;
    // The last value lies far past the end and must be held at the end, so the thumb cannot leave
    // its track.
    for (const auto& [scroll, at_end] : {std::pair{0.0F, false}, std::pair{overflow, true}, std::pair{1e9F, true}}) {
      const RecentsListGeometry g = recents_list_geometry(heights, 150, height, scroll, s);
      ASSERT_TRUE(g.thumb);
      // The track leaves round(2 × s) free at the top and as much at the bottom, 2 pixels each at
      // scale 1 and 3 at 1.5.
      const float track = height - std::round(4 * s);
      EXPECT_FLOAT_EQ(g.thumb->height, std::max(track * height / g.content_height, std::round(20 * s)));
      if (at_end) {
        EXPECT_FLOAT_EQ(g.thumb->y + g.thumb->height, std::round(2 * s) + track);
      } else {
        EXPECT_FLOAT_EQ(g.thumb->y, std::round(2 * s));
      }
    }
  }
}

// The texts are Latin in both runs, so it is the state's rtl flag, not the script, that moves them
// to the other side.
TEST_F(RecentsRowPainting, TextsStartFromTheReadingSideWithinTheInset) {
  for (const float s : {1.0F, 1.5F}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::to_string(s) + (rtl ? " rtl" : " ltr"));
      RecentsRowsState state;
      state.rtl = rtl;
      const Pixmap picture = paint({two_[0]}, state, s);
      // Counts pixels of exactly the text colour, so blended glyph edges are left out and the
      // bounds can fall slightly inside the real outline.
      const auto ink = testdata::ink_bounds(picture, [&](Rgba8 p) { return p == opaque(colors_.text); });
      ASSERT_TRUE(ink);
      const float inset = std::round(8 * s);
      // Room for the blank margin inside a glyph's advance and for blended edges: 3.2 pixels at
      // scale 1 and 3.8 at 1.5. The lower bound of -1 stops the ink from crossing the inset by
      // more than a pixel.
      const float slack = 0.1F * 12.0F * s + 2.0F;
      if (rtl) {
        EXPECT_LE(180.0F - inset - static_cast<float>(ink->right), slack);
        EXPECT_GE(180.0F - inset - static_cast<float>(ink->right), -1.0F);
      } else {
        EXPECT_LE(static_cast<float>(ink->left) - inset, slack);
        EXPECT_GE(static_cast<float>(ink->left) - inset, -1.0F);
      }
    }
  }
}

TEST_F(RecentsRowPainting, AMongolianTextIsDrawnAsAColumnBlockAsTallAsItsRow) {
  const std::vector<Recent> rows = {{"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "Mongolian script", "", "", ""}};
  const std::vector<float> heights = recents_row_heights(rows, 96, store_);
  // Checked first because the later bound uses this height: the row must have grown past 46 pixels
  // to make room for the column block.
  ASSERT_GT(heights[0], 16.0F + 14.0F + 16.0F);
  // Taller than the fixture's default, so a high row is not cut off by the edge of the picture.
  const Pixmap picture = paint(rows, {}, 1.0F, 180, 200);
  const auto ink = testdata::ink_bounds(picture, [&](Rgba8 p) { return p == opaque(colors_.text); });
  ASSERT_TRUE(ink);
  EXPECT_GT(ink->bottom - ink->top, 16U);
  // The row starts at the top of the picture, so its height is also its lower edge, which the ink
  // may not pass.
  EXPECT_LE(static_cast<float>(ink->bottom), heights[0]);
}

// Long lists must cost no more to paint than what is visible, wherever they are scrolled to. All
// entries are the same, so each row that is painted costs the same.
TEST_F(RecentsRowPainting, RowsOutOfSightAreNotShaped) {
  std::vector<Recent> many(60, two_[0]);
  const auto shaped_for = [&](std::size_t rows, float scroll) {
    const std::vector<Recent> some(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(rows));
    // Measured before the counter is read: measuring may shape text as well, and only the shaping
    // done by painting is meant to count.
    const std::vector<float> heights = recents_row_heights(some, 96, store_);
    Pixmap picture = *Pixmap::create(180, 100);
    RecentsRowsState state;
    state.scroll = scroll;
    // The counter keeps running for the whole thread, so only the difference across the call means
    // anything.
    const std::uint64_t before = runs_shaped_on_this_thread();
    paint_recents_rows(picture, some, heights, state, 1.0F, colors_, store_);
    return runs_shaped_on_this_thread() - before;
  };
  // Without this the two comparisons below would also hold if nothing were shaped at all.
  EXPECT_GT(shaped_for(3, 0), 0U);
  EXPECT_EQ(shaped_for(60, 0), shaped_for(3, 0));
  // Scrolled into the middle, the rows above the view have to be skipped as well as those below
  // it.
  EXPECT_EQ(shaped_for(60, 1000), shaped_for(3, 0));
}

}  // namespace
}  // namespace tavn
