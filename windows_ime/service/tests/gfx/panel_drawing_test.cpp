// SPDX-License-Identifier: Apache-2.0
// Texts fitted to a width and drawn into a rectangle: where they land in the picture, on the
// generated fonts, whose glyphs are boxes of known advance and ink.
#include "gfx/panel_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::kBlack;
using testdata::opaque_ink;
using testdata::PixelRegion;

constexpr std::string_view kEllipsis = "\u2026";

bool all_clear(const Pixmap& picture) {
  for (const std::uint32_t word : picture.words()) {
    if (word != 0) return false;
  }
  return true;
}

class PanelDrawing : public testdata::GeneratedFontStore {
 protected:
  Pixmap blank(std::uint32_t width, std::uint32_t height) { return *Pixmap::create(width, height); }
};

// At size 20 a Latin letter is 10 pixels, a Chinese character 20, and "…", which no generated
// font has, the primary face's 10-pixel missing glyph.
TEST_F(PanelDrawing, FittingKeepsAFittingTextAndCutsOthersToTheLongestPrefixWithAnEllipsis) {
  struct Case {
    std::string_view text;
    float width;
  };
  const Case cases[] = {
      {"abcdef", 60},             // exactly as wide as allowed: unchanged
      {"\u4F60\u597D", 29},       // "你…" is 30: not even one character
      {"\u4F60\u597D", 5},        // nor the ellipsis itself
      {"abcdefghij", 45},         // cut
      {"ab cdef", 35},            // cut after a space, which stays
      {"\u4F60ab\u597D\u4E16", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const std::string fitted = fit_text_to_width(store_, c.text, 20, c.width);
    if (text_advance(store_, c.text, 20, 0) <= c.width) {
      EXPECT_EQ(fitted, c.text);
      continue;
    }
    ASSERT_TRUE(fitted.ends_with(kEllipsis));
    const std::string prefix = fitted.substr(0, fitted.size() - kEllipsis.size());
    ASSERT_TRUE(c.text.starts_with(prefix));
    if (prefix.empty()) continue;  // "…" alone, even when it does not fit
    EXPECT_LE(text_advance(store_, fitted, 20, 0), c.width);
    // One more character would not fit.
    const std::size_t next = prefix.size() + char_length_at(c.text.substr(prefix.size()));
    EXPECT_GT(text_advance(store_, std::string(c.text.substr(0, next)) + std::string(kEllipsis), 20, 0), c.width);
  }
  EXPECT_EQ(fit_text_to_width(store_, "\u4F60\u597D", 20, 29), kEllipsis);
  EXPECT_EQ(fit_text_to_width(store_, "ab cdef", 20, 35), "ab \u2026");
}

TEST_F(PanelDrawing, ATextInARectIsFittedPlacedByDirectionAndInkCentred) {
  // At size 20 each glyph's ink starts 1 pixel after its pen and stands 14 pixels tall on the
  // baseline, so the ink of a text drawn at x spans x + 1 to x + advance − 1.
  struct Case {
    std::string_view name;
    std::string_view text;
    PanelRect rect;
    bool centred;
    float x;         // the pen
    float advance;   // of the fitted text
    float baseline;  // the ink's bottom
  };
  const Case cases[] = {
      {"left to right", "ab", {10, 20, 100, 40}, false, 10, 20, 47},
      {"centred", "ab", {10, 20, 100, 40}, true, 50, 20, 47},
      {"right to left from the right edge", "\u0628\u0627", {10, 20, 100, 40}, false, 90, 20, 47},
      {"right to left centred", "\u0628\u0627", {10, 20, 100, 40}, true, 50, 20, 47},
      {"cut", "abcdefgh", {0, 0, 59, 40}, false, 0, 50, 27},
      {"cut and centred, halves away from zero", "abcdefgh", {0, 0, 59, 40}, true, 5, 50, 27},
      {"x rounded", "ab", {10.4F, 20, 100, 41}, false, 10, 20, 48},
      // Nothing of the Arabic fits: the "…" left has no direction and starts at the left.
      {"cut to the ellipsis", "\u0628\u0627\u0628", {10, 20, 5, 40}, false, 10, 10, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap picture = blank(160, 80);
    draw_text_in_rect(picture, store_, c.text, c.rect, 20, kBlack, c.centred);
    const PixelRegion ink{static_cast<std::uint32_t>(c.x + 1), static_cast<std::uint32_t>(c.baseline - 14),
                          static_cast<std::uint32_t>(c.x + c.advance - 1), static_cast<std::uint32_t>(c.baseline)};
    EXPECT_EQ(ink_bounds(picture, opaque_ink), ink);
  }
}

TEST_F(PanelDrawing, ARectNarrowerThanAPixelFitsItsTextToOnePixel) {
  // "a" at size 2 is one pixel wide: it fits one pixel, not 0.4, where it would become "…".
  Pixmap narrow = blank(8, 8);
  Pixmap one = blank(8, 8);
  draw_text_in_rect(narrow, store_, "a", {2, 0, 0.4F, 8}, 2, kBlack, false);
  draw_text_in_rect(one, store_, "a", {2, 0, 1, 8}, 2, kBlack, false);
  EXPECT_FALSE(all_clear(one));
  EXPECT_TRUE(narrow == one);
}

}  // namespace
}  // namespace tavn
