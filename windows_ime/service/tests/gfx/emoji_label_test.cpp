// SPDX-License-Identifier: Apache-2.0
// One emoji panel label: catalog emoji in the colour face and only as its own glyph, anything
// else in the Latin chain, centred in its rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "emoji_panel_fixture.h"
#include "gfx/emoji_panel.h"
#include "gfx/text_shaping.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::PixelRegion;

constexpr Color kInk{0.1F, 0.1F, 0.1F, 1.0F};

// A pixel whose channels stand well apart: only a colour glyph makes one out of grey ink.
bool colourful(Rgba8 p) { return p.a > 0 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60; }
bool inked(Rgba8 p) { return p.a > 0; }

struct Drawn {
  Pixmap picture;
  std::optional<PixelRegion> ink;
};

Drawn draw(std::string_view text, const PanelRect& rect, float size, const CatalogEmojiSet& catalog,
           FontStore& fonts = testdata::debian_store()) {
  Pixmap picture = *Pixmap::create(120, 80);
  draw_emoji_in_rect(picture, fonts, text, rect, size, kInk, catalog);
  auto ink = testdata::ink_bounds(picture, inked);
  return {std::move(picture), ink};
}

TEST(EmojiLabel, SizesAndWidthsFollowTheCatalog) {
  FontStore& fonts = testdata::debian_store();
  const CatalogEmojiSet catalog = testdata::test_catalog();
  EXPECT_EQ(emoji_base_size(testdata::kGrinning, catalog), 18);
  EXPECT_EQ(emoji_base_size(testdata::kGlyphless, catalog), 18);
  EXPECT_EQ(emoji_base_size("(^_^)", catalog), 15);
  EXPECT_EQ(emoji_base_size(testdata::kGrinning, CatalogEmojiSet{}), 15);

  // The colour face's own advance, the same emoji outside the catalog measured by the Latin chain.
  const float emoji = emoji_text_width(fonts, testdata::kGrinning, 20, catalog);
  EXPECT_GT(emoji, 20);
  EXPECT_NEAR(emoji_text_width(fonts, testdata::kGrinning, 40, catalog), 2 * emoji, 0.1);
  for (std::string_view text : {"(^_^)", "#", "Ab"}) {
    EXPECT_EQ(emoji_text_width(fonts, text, 15, catalog), shaped_text_width(fonts, Language::Latin, text, 15, false, 0))
        << text;
    EXPECT_GT(emoji_text_width(fonts, text, 15, catalog), 0) << text;
  }
  // A catalog text the face has no glyph of its own for measures nothing, though the chain has a box for it.
  EXPECT_EQ(emoji_text_width(fonts, testdata::kGlyphless, 20, catalog), 0);
  EXPECT_GT(emoji_text_width(fonts, testdata::kGlyphless, 20, CatalogEmojiSet{}), 0);
}

TEST(EmojiLabel, CatalogEmojiAreColourGlyphsCentredInTheRectangle) {
  const CatalogEmojiSet catalog = testdata::test_catalog();
  struct Case {
    std::string_view text;
    PanelRect rect;
    float size;
    bool colourful;  // the face draws its family in greys, so only ink is looked for
  };
  const Case cases[] = {
      {testdata::kGrinning, {10, 10, 40, 40}, 20, true},
      {testdata::kFamily, {30, 5, 60, 50}, 30, false},
      {testdata::kHeart, {0, 0, 30, 30}, 15, true},
  };
  for (const Case& c : cases) {
    const Drawn drawn = draw(c.text, c.rect, c.size, catalog);
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(drawn.ink);
    if (c.colourful) {
      EXPECT_TRUE(testdata::ink_bounds(drawn.picture, colourful));
    }
    const float centre_x = (static_cast<float>(drawn.ink->left) + static_cast<float>(drawn.ink->right)) / 2;
    const float centre_y = (static_cast<float>(drawn.ink->top) + static_cast<float>(drawn.ink->bottom)) / 2;
    EXPECT_NEAR(centre_x, c.rect.x + c.rect.width / 2, 1.5);
    // The baseline 0.36 · size below the middle sits the face's emoji on it, give or take its
    // own ink, which never reaches the full em.
    EXPECT_NEAR(centre_y, c.rect.y + c.rect.height / 2, 0.12 * c.size);
  }
}

TEST(EmojiLabel, OtherTextsUseTheLatinChainWithTheirInkCentred) {
  const CatalogEmojiSet catalog = testdata::test_catalog();
  struct Case {
    std::string_view text;
    PanelRect rect;
    float size;
  };
  const Case cases[] = {
      {"Ab", {10, 10, 40, 40}, 20},
      {"(^_^)", {0, 20, 120, 30}, 15},
      {"#", {50, 0, 20, 80}, 30},
      // Ink far from where a baseline 0.35 · size below the middle would put it.
      {"_", {10, 10, 40, 40}, 20},
      {"^", {10, 10, 40, 60}, 30},
      {testdata::kGlyphless, {20, 20, 40, 40}, 20},  // outside the catalog: the chain's missing-glyph box
  };
  for (const Case& c : cases) {
    const Drawn drawn = draw(c.text, c.rect, c.size, CatalogEmojiSet{});
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(drawn.ink);
    EXPECT_FALSE(testdata::ink_bounds(drawn.picture, colourful));
    const float centre_x = (static_cast<float>(drawn.ink->left) + static_cast<float>(drawn.ink->right)) / 2;
    const float centre_y = (static_cast<float>(drawn.ink->top) + static_cast<float>(drawn.ink->bottom)) / 2;
    EXPECT_NEAR(centre_x, c.rect.x + c.rect.width / 2, 2.0);
    EXPECT_NEAR(centre_y, c.rect.y + c.rect.height / 2, 1.0);
  }
  // In the catalog, the glyphless text draws nothing at all.
  EXPECT_FALSE(draw(testdata::kGlyphless, {20, 20, 40, 40}, 20, catalog).ink);
}

TEST(EmojiLabel, WithoutAnEmojiFaceCatalogEmojiDrawNothing) {
  testdata::FontFolders folders;
  testdata::install_every_generated_font(folders, /*with_emoji=*/false);
  testdata::CapturedLog log;
  FontStore fonts = folders.store(log);
  const CatalogEmojiSet catalog = testdata::test_catalog();
  EXPECT_EQ(emoji_text_width(fonts, testdata::kGrinning, 20, catalog), 0);
  EXPECT_FALSE(draw(testdata::kGrinning, {10, 10, 40, 40}, 20, catalog, fonts).ink);
  EXPECT_TRUE(draw("Ab", {10, 10, 40, 40}, 20, catalog, fonts).ink);
}

}  // namespace
}  // namespace tavn
