// SPDX-License-Identifier: Apache-2.0
// The skin cards: their geometry at the probes, the sample candidates, where the miniature goes,
// and what a card paints with and without a miniature; and the skin row handing each card its
// skin's palette in the page's theme mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "custom_rows_fixture.h"
#include "layout/text_fitting.h"
#include "paint/candidate_miniature.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/skin_cards.h"
#include "window_painter_fixture.h"

namespace tavn::settings_paint {
namespace {

using testing::blank;
using testing::opaque;
using testing::pixel_is;

void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.width, want.width) << what;
  EXPECT_FLOAT_EQ(got.height, want.height) << what;
}

// ---- Geometry ----

TEST(SkinCardGeometry, TheProbesAtScaleOneAndOneAndAHalf) {
  const struct {
    float scale;
    bool rtl;
    Rect area;
    Rect ring;
    float area_radius, ring_radius, ring_width;
    Point badge;
    float label_middle, label_size;
  } cases[] = {
      {1.0F, false, {14, 24, 232, 120}, {10, 20, 240, 128}, 8, 12, 2, {243, 141}, 157, 12},
      {1.0F, true, {14, 24, 232, 120}, {10, 20, 240, 128}, 8, 12, 2, {33, 141}, 157, 12},
      // m 6, band 33, r 12, 3 s = 5, 16 s = 24.
      {1.5F, false, {16, 26, 228, 105}, {10, 20, 240, 117}, 12, 18, 3, {239, 126}, 131 + 6 + 13.5F, 18},
      {1.5F, true, {16, 26, 228, 105}, {10, 20, 240, 117}, 12, 18, 3, {45, 126}, 131 + 6 + 13.5F, 18},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.scale) + (c.rtl ? " rtl" : "");
    const SkinCardGeometry g = skin_card_geometry({10, 20, 240, 150}, c.rtl, c.scale);
    expect_rect(g.area, c.area, what);
    expect_rect(g.ring, c.ring, what);
    EXPECT_FLOAT_EQ(g.ring_radius, c.ring_radius) << what;
    EXPECT_FLOAT_EQ(g.ring_width, c.ring_width) << what;
    EXPECT_FLOAT_EQ(g.area_radius, c.area_radius) << what;
    EXPECT_EQ(g.badge_corner, c.badge) << what;
    EXPECT_FLOAT_EQ(g.label_middle, c.label_middle) << what;
    EXPECT_FLOAT_EQ(g.label_size, c.label_size) << what;
  }
}

TEST(SkinMiniatureBox, FitsFourPixelsInsideTheAreaCentredAndNeverEnlarged) {
  const Rect area{14, 24, 232, 120};
  const struct {
    const char* name;
    float width, height;
    Rect box;
  } cases[] = {
      {"fits: unscaled", 200, 60, {30, 54, 200, 60}},
      {"exactly the inner size", 224, 112, {18, 28, 224, 112}},
      {"too wide: width binds", 448, 56, {18, 70, 224, 28}},
      {"too tall: height binds", 100, 224, {105, 28, 50, 112}},
      {"odd size rounds the corner", 201, 61, {30, 54, 201, 61}},
  };
  for (const auto& c : cases) {
    const Rect box = skin_miniature_box(c.width, c.height, area, 1.0F);
    expect_rect(box, c.box, c.name);
    EXPECT_NEAR(box.width / box.height, c.width / c.height, 1e-4F) << c.name;
  }
  // The inset is 4 s a side: at scale 2, 8.
  expect_rect(skin_miniature_box(1000, 100, area, 2.0F), {22, 73, 216, 21.6F}, "scale 2");
}

TEST(FitImageIn, ARatioThatIsNotANumberIsLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The width's ratio is not a number: the height's alone decides.
  const Rect box = fit_image_in(100, 400, Rect{0, 0, nan, 208}, 8);
  EXPECT_FLOAT_EQ(box.height, 200);
  EXPECT_FLOAT_EQ(box.y, 4);
  // Neither is a number: drawn at its own size.
  EXPECT_FLOAT_EQ(fit_image_in(100, 40, Rect{0, 0, nan, nan}, 8).width, 100);
  // Never below a hundredth.
  EXPECT_FLOAT_EQ(fit_image_in(100000, 10, Rect{0, 0, 108, 100}, 8).width, 1000);
}

// ---- Sample candidates ----

TEST(SkinCardSamples, TheListNumberGoesUpToItsFirstDotAndSpace) {
  const struct {
    std::string_view text, want;
  } cases[] = {
      {"2. You", "You"},   {"3. 柠檬", "柠檬"},      {"You", "You"},           {"2.You", "2.You"},
      {"1. a. b", "a. b"}, {"preview.cand.2", "preview.cand.2"}, {". x", "x"}, {"2. ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(without_list_number(c.text), c.want) << c.text;
}

TEST(SkinCardSamples, FromTheInterfaceLanguagesCatalog) {
  const struct {
    UiLanguage language;
    std::array<std::string, 2> want;
  } cases[] = {
      {UiLanguage::En, {"You", "Lemon"}},
      {UiLanguage::Zh, {"你们", "柠檬"}},
  };
  for (const auto& c : cases) EXPECT_EQ(skin_card_samples(ui_string_tables(c.language)), c.want);
  // No catalog at all: the keys themselves, whole.
  EXPECT_EQ(skin_card_samples(UiTables{}), (std::array<std::string, 2>{"preview.cand.2", "preview.cand.3"}));
}

// ---- One card painted ----

class SkinCardPaint : public ::testing::Test {
 protected:
  static constexpr Rect kCard{10, 20, 240, 150};

  struct Painted {
    Pixmap pixmap;
    std::vector<PaintCall> calls;
    std::vector<PaintCall> named(std::string_view routine) const {
      std::vector<PaintCall> found;
      for (const PaintCall& call : calls) {
        if (call.routine == routine) found.push_back(call);
      }
      return found;
    }
  };

  Painted paint(FontStore& fonts, std::uint8_t skin_index, bool selected, bool rtl = false,
                std::string_view label = "Paper", UiLanguage language = UiLanguage::En) const {
    const ThemeColors skin = skin_palette_for_mode(1, skin_index);
    Pixmap target = blank(300, 200);
    PaintCallRecorder recorder;
    paint_candidate_preview(target, fonts, {kCard, skin, label, selected, rtl}, 1.0F, palette_,
                            ui_string_tables(language));
    return {std::move(target), recorder.calls()};
  }

  const ToolWindowColors palette_ = testing::window_palette(false);
  testing::EmptyFonts no_fonts_;
};

// Without fonts the candidate painter gives no picture: the card is its area, ring, badge and label.
TEST_F(SkinCardPaint, WithoutAMiniatureTheBackgroundBadgeAndLabelRemain) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    const Painted card = paint(no_fonts_.fonts, 0, selected);
    EXPECT_TRUE(card.named("skin_miniature").empty());
    // The area is the field slot, corner to corner less its rounding.
    EXPECT_TRUE(pixel_is(card.pixmap, 14 + 116, 24 + 60, opaque(field(palette_))));
    EXPECT_TRUE(pixel_is(card.pixmap, 14 + 8, 24 + 1, opaque(field(palette_))));
    EXPECT_TRUE(pixel_is(card.pixmap, 13, 24 + 60, Rgba8{}, 0));
    // The ring runs along the card's top edge above the band; the badge's disc sits in the
    // area's bottom-right corner.
    if (selected) {
      EXPECT_TRUE(pixel_is(card.pixmap, 130, 20, opaque(accent(palette_))));
      EXPECT_TRUE(pixel_is(card.pixmap, 243 - 14, 141 - 8, opaque(accent(palette_)), 3));
    } else {
      EXPECT_EQ(card.pixmap.pixel(130, 20), Rgba8{});
      EXPECT_TRUE(pixel_is(card.pixmap, 243 - 14, 141 - 8, opaque(field(palette_))));
    }
    const auto labels = card.named("skin_card_label");
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0].text, "Paper");
    EXPECT_FLOAT_EQ(labels[0].box.y, 157);
    EXPECT_FLOAT_EQ(labels[0].number, 12);
    EXPECT_EQ(labels[0].colour, selected ? text(palette_) : secondary_text(palette_));
    // Centred on the area: the fallback width of five ASCII letters at 12 px is 42.
    EXPECT_FLOAT_EQ(labels[0].box.x, 14 + (232 - 42) / 2.0F);
  }
}

TEST_F(SkinCardPaint, TheBadgeMovesToTheBottomLeftRightToLeft) {
  const Painted card = paint(no_fonts_.fonts, 0, true, true);
  EXPECT_TRUE(pixel_is(card.pixmap, 33 - 14, 141 - 8, opaque(accent(palette_)), 3));
  EXPECT_TRUE(pixel_is(card.pixmap, 243 - 14, 141 - 8, opaque(field(palette_))));
}

TEST_F(SkinCardPaint, OnlyTheLabelsFirstLineShowsEllipsizedToTheArea) {
  const struct {
    std::string_view label, shown;
  } cases[] = {
      {"Paper\nsecond line", "Paper"},
      {"\nnothing before", ""},
      {"Plain", "Plain"},
  };
  for (const auto& c : cases) {
    const auto labels = paint(no_fonts_.fonts, 0, false, false, c.label).named("skin_card_label");
    ASSERT_EQ(labels.size(), 1U) << c.label;
    EXPECT_EQ(labels[0].text, c.shown) << c.label;
  }
  const std::string longer(80, 'W');
  const auto labels = paint(no_fonts_.fonts, 0, false, false, longer).named("skin_card_label");
  ASSERT_EQ(labels.size(), 1U);
  EXPECT_TRUE(labels[0].text.ends_with("…"));
  EXPECT_LE(labels[0].box.width, 232);
  EXPECT_FLOAT_EQ(labels[0].box.x, 14 + (232 - labels[0].box.width) / 2);
}

// A skin with a backdrop picture shows a diagonal gradient from its background to its accent tint
// and back, outlined in the tint; a plain skin the field slot.
TEST_F(SkinCardPaint, ABackdropSkinsAreaIsADiagonalGradientOfItsOwnColours) {
  constexpr std::uint8_t kGrassland = 5;
  const ThemeColors skin = skin_palette_for_mode(1, kGrassland);
  ASSERT_TRUE(skin.backdrop);
  const Color tint = mix(skin.bg, skin.accent, 0.12F);
  ASSERT_NE(opaque(tint), opaque(skin.bg));
  const Painted card = paint(no_fonts_.fonts, kGrassland, false);
  EXPECT_TRUE(pixel_is(card.pixmap, 14 + 116, 24 + 60, opaque(tint), 3));
  // Near the ends of the diagonal it comes back to the background.
  EXPECT_TRUE(pixel_is(card.pixmap, 14 + 6, 24 + 6, opaque(skin.bg), 4));
  EXPECT_TRUE(pixel_is(card.pixmap, 14 + 226, 24 + 114, opaque(skin.bg), 4));
  // The outline: the area's top edge in the tint.
  EXPECT_TRUE(pixel_is(card.pixmap, 14 + 40, 24, opaque(tint), 3));
}

TEST_F(SkinCardPaint, TheMiniatureIsTheCandidatePaintersPictureFittedIntoTheArea) {
  FontStore& fonts = testing::debian_fonts();
  for (const UiLanguage language : {UiLanguage::En, UiLanguage::Zh}) {
    const Painted card = paint(fonts, 1, false, false, "Indigo", language);
    const auto drawn = card.named("skin_miniature");
    ASSERT_EQ(drawn.size(), 1U);
    const Rect& box = drawn[0].box;
    EXPECT_GE(box.x, 18 - 0.5F);
    EXPECT_GE(box.y, 28 - 0.5F);
    EXPECT_LE(box.right(), 242 + 0.5F);
    EXPECT_LE(box.bottom(), 140 + 0.5F);
    // Something of the miniature's own surface lies at its centre, where the plain card has field.
    const Painted plain = paint(no_fonts_.fonts, 1, false, false, "Indigo", language);
    EXPECT_NE(card.pixmap, plain.pixmap);
  }
}

// ---- The skin row hands every card its palette ----

class SkinRow : public window_tests::WindowPainterTest {};

TEST_F(SkinRow, EveryCardGetsItsSkinInTheThemeRowsMode) {
  using window_tests::make_page;
  using window_tests::make_row;
  std::vector<std::string> names;
  for (int i = 0; i < 13; ++i) names.push_back("S" + std::to_string(i));
  const std::vector<settings_model::SettingsPage> pages{make_page(
      "appearance", "Appearance",
      {make_row("theme", settings_model::row_kind::Dropdown{{"System", "Light", "Dark"}}),
       make_row("skin", settings_model::row_kind::Segmented{names})})};
  for (const std::uint8_t mode : {std::uint8_t{1}, std::uint8_t{2}}) {
    const std::vector<settings_model::RowValue> values{settings_model::RowValue::choice(mode),
                                                       settings_model::RowValue::choice(4)};
    const auto frame = paint(pages, 0, values, {.width = 1000, .height = 2000});
    const auto cards = frame.named("paint_candidate_preview");
    ASSERT_EQ(cards.size(), 13U) << int(mode);
    for (const PaintCall& call : cards) {
      const auto skin = static_cast<std::uint8_t>(call.number);
      EXPECT_EQ(call.colour, skin_palette_for_mode(mode, skin).bg) << int(mode) << " skin " << int(skin);
      EXPECT_EQ(call.state, skin == 4) << int(skin);
    }
    // The light and dark palettes of a skin differ, so the mode reaches the card.
    EXPECT_NE(skin_palette_for_mode(1, 0).bg, skin_palette_for_mode(2, 0).bg);
    EXPECT_EQ(frame.named("skin_card_label").size(), 13U);
  }
}

}  // namespace
}  // namespace tavn::settings_paint
