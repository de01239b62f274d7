// SPDX-License-Identifier: Apache-2.0
// The whole-window picture: when there is none, how the input's text is cut into lines, elements
// narrower than a pixel, and which element each hover, focus and disabled mark reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "translation_shell_fixture.h"

namespace tavn {

// GoogleTest finds this through the namespace of InputLine, so it has to stay in tavn and outside
// the unnamed namespace. Without it a failed comparison of lines would not print their text and
// direction readably.
void PrintTo(const InputLine& line, std::ostream* out) { *out << "\"" << line.text << "\"" << (line.rtl ? " rtl" : ""); }

namespace {

using testdata::opaque;

// Goes through the entry point that lays out and paints in one call. Tests take their rectangles
// from lay_out, and the two agree as long as the snapshot keeps the same strings, flags and
// density.
class TranslationShell : public testdata::TranslationLayoutTest {
 protected:
  Pixmap shoot(const ShellSnapshot& snapshot) {
    std::optional<Pixmap> picture = paint_translation_shell(strings_, snapshot, colors_, store_);
    EXPECT_TRUE(picture);
    // ASSERT cannot be used in a function that returns a value, so a missing picture is recorded
    // by the EXPECT and a one-pixel picture stands in for it, which avoids reading an empty
    // optional.
    return picture ? std::move(*picture) : *Pixmap::create(1, 1);
  }
  TranslationRect rect_of(const TranslationEntry& e) { return {e.x, e.y, e.w, e.h}; }
  const ToolWindowColors colors_ = testdata::probe_colors();
};

// A size that cannot become a picture gives an empty result instead of a crash. At four bytes a
// pixel, a row 0x20000000 pixels wide would take 2^31 bytes, more than a signed 32-bit number
// holds.
TEST_F(TranslationShell, AnEmptyOrTooWideLayoutGivesNoPicture) {
  const TranslationLayout layout = lay_out({}, 96);
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
  } cases[] = {{"no width", 0, 560}, {"no height", 680, 0}, {"negative", -5, 560}, {"too wide", 0x20000000, 1}};
  for (const auto& c : cases) {
    // A copy with nothing but the size changed, so a refusal is down to the size.
    TranslationLayout sized = layout;
    sized.width = c.width;
    sized.height = c.height;
    EXPECT_FALSE(paint_translation_shell_layout(sized, {}, colors_, store_)) << c.name;
  }
  // The same layout at its own size does paint, which shows that the cases above fail for no other
  // reason.
  EXPECT_TRUE(paint_translation_shell_layout(layout, {}, colors_, store_));
}

TEST_F(TranslationShell, AnElementNarrowerThanAPixelIsPaintedOnePixelWide) {
  TranslationLayout layout = lay_out({}, 96);
  // After kind, sub and index come x, y, width and height: an element at 40, 300 with no width and
  // a height of 20. It replaces all other entries.
  layout.entries = {{TranslationControl::input, 0, 0, 40, 300, 0, 20}};
  const std::optional<Pixmap> picture = paint_translation_shell_layout(layout, {}, colors_, store_);
  ASSERT_TRUE(picture);
  // Half way down the element. Column 40 is painted although the width is 0, and column 41 is left
  // to the surface.
  EXPECT_EQ(picture->pixel(40, 310), opaque(colors_.hovered));
  EXPECT_EQ(picture->pixel(41, 310), opaque(colors_.surface));
}

// With "abcd efgh" in 30 pixels the first word and its space take 25, and the second word no
// longer fits. The space stays at the end of its line. Two CJK characters take 20 of 25 pixels and
// a third would need 30. A width of 1 puts each word on its own line, and "ab " still counts as
// right to left because its paragraph does.
TEST_F(TranslationShell, InputTextIsCutIntoLinesByParagraph) {
  // Generated Latin glyphs are 0.5 em: at size 10 a letter is 5 pixels, a CJK character 10.
  const struct {
    const char* name;
    const char* text;
    float width;
    std::vector<InputLine> lines;
  } cases[] = {
      {"fits", "ab cd", 100, {{"ab cd", false}}},
      {"wraps after a space", "abcd efgh", 30, {{"abcd ", false}, {"efgh", false}}},
      {"a word wider than the box stands alone", "abcdefghij", 20, {{"abcdefghij", false}}},
      {"line feeds end lines", "ab\ncd", 100, {{"ab", false}, {"cd", false}}},
      {"CR LF", "ab\r\n\r\ncd", 100, {{"ab", false}, {"", false}, {"cd", false}}},
      {"CJK breaks anywhere", "你好世界", 25, {{"你好", false}, {"世界", false}}},
      {"each paragraph its own direction", "سلام دۇنيا\nabc", 400, {{"سلام دۇنيا", true}, {"abc", false}}},
      {"a wrapped paragraph keeps its direction", "سلام ab دۇنيا\nx", 1,
       {{"سلام ", true}, {"ab ", true}, {"دۇنيا", true}, {"x", false}}},
  };
  // Direction is compared along with the text, and empty lines count, so a blank paragraph keeps
  // its place.
  for (const auto& c : cases) EXPECT_EQ(input_lines(c.text, c.width, 10.0F, store_), c.lines) << c.name;
}

// The window itself stays left to right in both runs: the side is chosen by the paragraph's own
// direction.
TEST_F(TranslationShell, ARightToLeftInputParagraphEndsAtTheRightEdge) {
  const TranslationLayout layout = lay_out({}, 96);
  // Points into layout, which therefore has to outlive it.
  const TranslationEntry& input = *testdata::entries_of(layout, TranslationControl::input)[0];
  for (const auto& [text, rtl] : {std::pair{"abc", false}, std::pair{"سلام", true}}) {
    ShellSnapshot snapshot;
    snapshot.input_text = text;
    const Pixmap picture = shoot(snapshot);
    // Limited to the input element, since labels elsewhere may use the same text colour.
    const auto ink = testdata::ink_bounds(
        picture, [&](Rgba8 p) { return p == opaque(colors_.text); },
        {static_cast<std::uint32_t>(input.x), static_cast<std::uint32_t>(input.y),
         static_cast<std::uint32_t>(input.x + input.w), static_cast<std::uint32_t>(input.y + input.h)});
    ASSERT_TRUE(ink) << text;
    // Right-aligned, the ink lies within the text's advance ending at the element's right edge.
    const float advance = text_advance(store_, text, 14.0F, 0);
    if (rtl) {
      // Text left at the wrong side would begin far to the left of this bound. One pixel is
      // allowed for rounding.
      EXPECT_GE(static_cast<float>(ink->left), static_cast<float>(input.x + input.w) - advance - 1.0F) << text;
      EXPECT_LE(ink->right, static_cast<std::uint32_t>(input.x + input.w)) << text;
    } else {
      EXPECT_LE(static_cast<float>(ink->left) - static_cast<float>(input.x), 0.1F * 14.0F + 2.0F) << text;
    }
  }
}

// Which elements a mark changes: exactly the ones it names.
TEST_F(TranslationShell, MarksReachOnlyTheElementTheyName) {
  using K = TranslationControl;
  const TranslationLayout layout = lay_out({}, 96);
  // The unmarked picture that every case is compared with. It must come from the same strings and
  // default snapshot as the marked ones.
  const Pixmap plain = shoot({});
  const struct {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing and just change the
    // snapshot they are given.
    void (*mark)(ShellSnapshot&);
    std::vector<TranslationElement> changed;
  } cases[] = {
      {"hovering the second segment", [](ShellSnapshot& s) { s.hovered = TranslationElement{K::input_mode, 1, 0}; },
       {{K::input_mode, 1, 0}}},
      {"hovering the swap button", [](ShellSnapshot& s) { s.hovered = TranslationElement{K::swap, 0, 0}; },
       {{K::swap, 0, 0}}},
      {"focusing the translate button", [](ShellSnapshot& s) { s.focused = TranslationElement{K::translate, 0, 0}; },
       {{K::translate, 0, 0}}},
      {"disabling copy", [](ShellSnapshot& s) { s.disabled = {{K::copy, 0, 0}}; }, {{K::copy, 0, 0}}},
      {"focusing the result", [](ShellSnapshot& s) { s.focused = TranslationElement{K::result, 0, 0}; },
       {{K::result, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShellSnapshot snapshot;
    c.mark(snapshot);
    const Pixmap marked = shoot(snapshot);
    // Walks through all entries and not just the named ones, so a mark that spills into a
    // neighbour or lands on the wrong sub or index fails too.
    for (const TranslationEntry& entry : layout.entries) {
      const TranslationElement element{entry.kind, entry.sub, entry.index};
      const bool named = std::find(c.changed.begin(), c.changed.end(), element) != c.changed.end();
      // Equality is expected for elements that are not named and a difference for those that are,
      // so a mark without any visible effect fails as well.
      EXPECT_EQ(testdata::same_region(marked, plain, rect_of(entry)), !named)
          << "kind " << static_cast<int>(entry.kind) << " sub " << int{entry.sub} << " index " << entry.index;
    }
  }
}

// The snapshot names the input element, but the ring lies on the edge of input_box, so this shows
// that the focus is passed on to the surface painter.
TEST_F(TranslationShell, AFocusedInputIsRinged) {
  const TranslationLayout layout = lay_out({}, 96);
  const TranslationRect& box = layout.input_box;
  ShellSnapshot snapshot;
  snapshot.focused = TranslationElement{TranslationControl::input, 0, 0};
  // The first column at half height, where the edge is straight.
  const auto edge = [&](const Pixmap& p) {
    return p.pixel(static_cast<std::uint32_t>(box.x), static_cast<std::uint32_t>(box.y + box.h / 2));
  };
  EXPECT_EQ(edge(shoot(snapshot)), opaque(colors_.accent));
  EXPECT_EQ(edge(shoot({})), opaque(colors_.hovered));
}

TEST_F(TranslationShell, TheRecentsElementShowsTheSelectionAndAnOverflowThumb) {
  const TranslationLayout layout = lay_out({}, 96);
  const TranslationEntry& list = *testdata::entries_of(layout, TranslationControl::recents)[0];
  const Recent recent{"Good morning", "Bonjour", "cloud", "auto", "fr"};
  // Takes positions relative to the list element, so the numbers below can be read as row
  // coordinates.
  const auto px = [&](const Pixmap& p, std::int32_t x, std::int32_t y) {
    return p.pixel(static_cast<std::uint32_t>(list.x + x), static_cast<std::uint32_t>(list.y + y));
  };
  ShellSnapshot snapshot;
  snapshot.recents = {recent, recent};
  snapshot.recents_selected = 1;
  const std::vector<float> heights = recents_row_heights(snapshot.recents, 96, store_);
  // The first row, the gap of 4 pixels at 96 DPI, then half of the second row.
  const auto second_row_middle = static_cast<std::int32_t>(heights[0] + 4 + heights[1] / 2);
  const Pixmap two = shoot(snapshot);
  // The list has no focus in this snapshot, so the selected row shows its plain fill.
  EXPECT_EQ(px(two, 2, second_row_middle), opaque(colors_.surface));
  EXPECT_EQ(px(two, 2, 10), opaque(colors_.surface_alt));

  // Enough rows to overflow: the thumb at the top of its track, at the resting alpha.
  snapshot.recents.assign(40, recent);
  // Clears the selection, so the only thing looked for in the long list is the thumb.
  snapshot.recents_selected.reset();
  const Pixmap many = shoot(snapshot);
  const Rgba8 thumb = testdata::blended(translation_thumb_colour(colors_, false), colors_.surface_alt);
  // The thumb starts 2 pixels from the top and covers the columns from list.w - 5 to list.w - 2,
  // so this pixel is inside it while the list is not scrolled.
  EXPECT_TRUE(testdata::near(px(many, list.w - 3, 4), thumb));
  // Two rows fit into the list, so the same pixel must not look like a thumb there.
  EXPECT_FALSE(testdata::near(px(two, list.w - 3, 4), thumb));
}

}  // namespace
}  // namespace tavn
