// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/dip.h"
#include "paint/candidate_preview_settings.h"
#include "paint/paint_colors.h"
#include "paint/custom_rows.h"
#include "custom_rows_fixture.h"

namespace tavn::settings_paint {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::PageLayout;
using settings_model::PageRow;
using settings_model::RowValue;
using testing::blank;
using testing::changed_box;
using testing::opaque;
using testing::pixel_is;

// The kind stays at its default because the settings are looked up by row id alone; a row's value
// is the one at the same index in the list of values passed beside the rows.
PageRow row_with_id(std::string_view id) {
  PageRow row;
  row.id = id;
  return row;
}

// ---- What the preview reads from the page ----

TEST(PreviewLanguage, NamedInterfaceCodesAndEverythingElseZh) {
  // A code has to match whole and in its own case: "en" is Latin, while "EN" and "en_US" fall to
  // Zh, and "b" is not taken as the start of "bo". The empty code falls to Zh too.
  const struct {
    std::string_view code;
    Language language;
  } cases[] = {
      {"bo", Language::Bo},       {"mn_cyrl", Language::MnCyrl}, {"ug", Language::Ug},
      {"kk_arab", Language::KkArab}, {"en", Language::Latin},   {"zh", Language::Zh},
      {"", Language::Zh},         {"mvf", Language::Zh},         {"en_US", Language::Zh},
      {"b", Language::Zh},        {"EN", Language::Zh},
  };
  for (const auto& c : cases) EXPECT_EQ(preview_language(c.code), c.language) << c.code;
}

TEST(CurrentThemeMode, TheFirstThemeRowsChosenOption) {
  // Theme stands at index 1 and again at 2, so the first case answers 2 from the value at index 1
  // and ignores the 1 behind it. The first theme row decides even when its value is unusable:
  // choice 3, a number or a toggle gives 0, and the search does not go on to the second row's
  // choice 2. When the values list is shorter than the rows, the theme row has no value and the
  // mode is 0 as well.
  const std::vector<PageRow> rows{row_with_id("skin"), row_with_id("theme"), row_with_id("theme")};
  const struct {
    std::vector<RowValue> values;
    std::uint8_t mode;
  } cases[] = {
      {{RowValue::choice(0), RowValue::choice(2), RowValue::choice(1)}, 2},
      {{RowValue::choice(2), RowValue::choice(1), RowValue::choice(2)}, 1},
      {{RowValue::none(), RowValue::choice(0), RowValue::choice(2)}, 0},
      {{RowValue::none(), RowValue::choice(3), RowValue::choice(2)}, 0},
      {{RowValue::none(), RowValue::number(2), RowValue::choice(2)}, 0},
      {{RowValue::none(), RowValue::toggle(true), RowValue::choice(2)}, 0},
      {{RowValue::choice(2)}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(current_theme_mode(rows, c.values), c.mode);
  // With no theme row, the skin row's choice 2 must not be mistaken for a mode.
  EXPECT_EQ(current_theme_mode(std::vector<PageRow>{row_with_id("skin")}, std::vector{RowValue::choice(2)}), 0);
}

TEST(CandidatePreviewSettings, ComeFromTheSiblingRowsWithTheirDefaults) {
  // The order here has to match the order in which the values lambda below fills its list, because
  // row and value are paired by index. The preview's own row is index 0, the row most calls ask
  // about.
  const std::vector<PageRow> rows{row_with_id("preview"),       row_with_id("skin"),
                                  row_with_id("theme"),         row_with_id("win_candidate_layout"),
                                  row_with_id("win_font_size"), row_with_id("panel_corner_radius"),
                                  row_with_id("panel_padding"), row_with_id("correction_mark")};
  auto values = [](RowValue own, RowValue skin, RowValue layout = RowValue::none(), RowValue font = RowValue::none(),
                   RowValue radius = RowValue::none(), RowValue padding = RowValue::none(),
                   RowValue mark = RowValue::none()) {
    // Theme is fixed at choice 2 in each list, which is why the defaults expected below carry
    // theme_mode 2.
    return std::vector<RowValue>{own, skin, RowValue::choice(2), layout, font, radius, padding, mark};
  };
  CandidatePreviewSettings defaults;
  defaults.theme_mode = 2;
  // Changes a copy of the defaults, so a case names only the fields it expects to differ, while
  // the comparison of whole structs still catches a value that ends up in another field.
  auto with = [&](auto change) {
    CandidatePreviewSettings s = defaults;
    change(s);
    return s;
  };
  // The preview's own choice comes before the skin row's and is not replaced when out of range:
  // own 200 beside sibling 3 gives the default skin, not 3. An own value that is no choice, such
  // as a toggle, lets the sibling's in. The highest skin accepted is 12. Font size is clamped to a
  // byte, 300 to 255 and -4 to 0. A value of the wrong type counts as missing.
  const struct {
    const char* name;
    std::vector<RowValue> values;
    CandidatePreviewSettings want;
  } cases[] = {
      {"missing", values(RowValue::none(), RowValue::none()), defaults},
      {"own skin first", values(RowValue::choice(4), RowValue::choice(7)), with([](auto& s) { s.skin = 4; })},
      {"sibling skin", values(RowValue::toggle(true), RowValue::choice(7)), with([](auto& s) { s.skin = 7; })},
      {"skin 12", values(RowValue::none(), RowValue::choice(12)), with([](auto& s) { s.skin = 12; })},
      {"skin above 12", values(RowValue::none(), RowValue::choice(13)), defaults},
      {"own skin above 12", values(RowValue::choice(200), RowValue::choice(3)), defaults},
      {"skin as a number", values(RowValue::none(), RowValue::number(3)), defaults},
      {"vertical", values(RowValue::none(), RowValue::none(), RowValue::choice(1)),
       with([](auto& s) { s.vertical = true; })},
      {"horizontal", values(RowValue::none(), RowValue::none(), RowValue::choice(0)), defaults},
      {"layout as a switch", values(RowValue::none(), RowValue::none(), RowValue::toggle(true)), defaults},
      {"font size", values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::number(24)),
       with([](auto& s) { s.font_size = 24; })},
      {"font size high", values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::number(300)),
       with([](auto& s) { s.font_size = 255; })},
      {"font size negative", values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::number(-4)),
       with([](auto& s) { s.font_size = 0; })},
      {"radius and padding keep their low byte",
       values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::none(), RowValue::number(0x10C),
              RowValue::number(-1)),
       with([](auto& s) {
         // 0x10C is 268, and its low byte 0x0C is 12; clamping, as for the font size, would give
         // 255.
         s.corner_radius = 12;
         // The low byte of -1 is 0xFF, so 255, where clamping would give 0.
         s.padding = 255;
       })},
      {"no correction mark",
       values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::none(), RowValue::none(),
              RowValue::none(), RowValue::toggle(false)),
       with([](auto& s) { s.correction_mark = false; })},
      {"correction mark as text",
       values(RowValue::none(), RowValue::none(), RowValue::none(), RowValue::none(), RowValue::none(),
              RowValue::none(), RowValue::text("no")),
       defaults},
  };
  for (const auto& c : cases) EXPECT_EQ(candidate_preview_settings(rows, c.values, 0, "zh"), c.want) << c.name;
  // The language comes from the code argument, not from a row: the same rows and values with "ug"
  // give another one.
  EXPECT_EQ(candidate_preview_settings(rows, values(RowValue::none(), RowValue::none()), 0, "ug").language,
            Language::Ug);
  // A row past the values has none of its own.
  EXPECT_EQ(candidate_preview_settings(rows, std::vector<RowValue>{}, 3, "zh").skin, 0);
}

TEST(CandidatePreviewSamples, NineInOrderWithOnlyTheSecondCorrected) {
  const std::vector<std::string> texts{"你好", "Монгол", "བཀྲ་ཤིས", "ياخشى", "输入法",
                                       "Сайн", "ཐུགས་རྗེ", "رەھمەت", "Қазақ"};
  for (const bool mark : {true, false}) {
    const std::vector<CandidateEntry> samples = candidate_preview_samples(mark);
    // Stops the test on a wrong count, since the loop runs over the samples and would read past
    // the end of texts if there were more of them.
    ASSERT_EQ(samples.size(), texts.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      EXPECT_EQ(samples[i].text, texts[i]) << i;
      // The condition groups as (mark && i == 1) ? 1 : 0, so without the mark the second sample is
      // plain like the rest.
      EXPECT_EQ(samples[i].marker, mark && i == 1 ? 1 : 0) << i;
      EXPECT_FALSE(samples[i].display) << i;
    }
  }
}

// ---- Placing the miniature ----

TEST(CandidatePreviewImageBox, ShrinksToFitButNeverEnlargesAndSitsOnWholePixels) {
  // At scale 1 the picture keeps 8 pixels clear on each side. A width of 1168 in a row of 600 has
  // 584 to use, so the factor is 0.5 and the box 584 by 30, placed at x 8 and y (170 - 30) / 2 =
  // 70. At scale 2 the inset is 16, leaving 568. For a width of 100000 the factor 0.00584 is
  // raised to 0.01, so the box is 1000 wide and overhangs the row, starting at -200.
  const struct {
    const char* name;
    float width, height;
    Rect row;
    float scale;
    Rect box;
  } cases[] = {
      {"natural size", 300, 60, {0, 0, 600, 170}, 1, {150, 55, 300, 60}},
      {"odd sizes round", 301, 61, {10, 20, 600, 170}, 1, {160, 75, 301, 61}},
      {"too wide", 1168, 60, {0, 0, 600, 170}, 1, {8, 70, 584, 30}},
      {"too tall", 100, 308, {0, 0, 600, 170}, 1, {275, 8, 50, 154}},
      {"inset doubles at scale 2", 1168, 100, {0, 0, 600, 340}, 2, {16, 146, 568, 568.0F / 1168 * 100}},
      {"never below a hundredth", 100000, 10, {0, 0, 600, 170}, 1, {-200, 85, 1000, 0.1F}},
  };
  for (const auto& c : cases) {
    // Only the position is rounded, the size stays fractional: the odd case centres at 10 + 299 /
    // 2 = 159.5 and 20 + 109 / 2 = 74.5, giving 160 and 75, while the scale 2 case keeps a height
    // of about 48.63.
    const Rect box = candidate_preview_image_box(c.width, c.height, c.row, c.scale);
    EXPECT_FLOAT_EQ(box.x, c.box.x) << c.name;
    EXPECT_FLOAT_EQ(box.y, c.box.y) << c.name;
    EXPECT_FLOAT_EQ(box.width, c.box.width) << c.name;
    EXPECT_FLOAT_EQ(box.height, c.box.height) << c.name;
  }
}

// ---- The row painted ----

class CandidatePreviewRow : public ::testing::Test {
 protected:
  // A single row with no siblings, so the painted settings are the defaults unless a test passes
  // its own rows and values.
  const std::vector<PageRow> rows_{[] {
    PageRow row = row_with_id("preview");
    row.kind = kinds::CandidatePreview{};
    return row;
  }()};
  const std::vector<RowValue> values_{RowValue::none()};

  Pixmap paint(const Rect& row, FontStore& fonts, float scale, bool first_of_card = false) const {
    return paint(row, fonts, scale, rows_, values_, first_of_card);
  }
  // The card's top lies 0.4 pixels below the row's, so a row has to count as first of its card
  // despite a fraction of a pixel. The card also reaches 40 pixels further down, so the row is not
  // its last and the lower corners must stay square. Group -1 puts the row in no card.
  Pixmap paint(const Rect& row, FontStore& fonts, float scale, std::span<const PageRow> rows,
               std::span<const RowValue> values, bool first_of_card = false) const {
    PageLayout layout;
    layout.row_rects = {row};
    layout.row_groups = {first_of_card ? 0 : -1};
    layout.group_rects = {Rect{row.x, row.y + 0.4F, row.width, row.height + 40}};
    // Leaves 10 pixels beyond the row at the right and bottom, so paint that spills over lands in
    // the picture instead of being cut off.
    Pixmap target = blank(static_cast<std::uint32_t>(row.right() + 10), static_cast<std::uint32_t>(row.bottom() + 10));
    paint_candidate_preview_row(target, fonts, rows, values, 0, layout, scale, testing::window_palette(false));
    return target;
  }
};

TEST_F(CandidatePreviewRow, ThePanelIsAnAccentGradientRoundedAtTheTopOfItsCard) {
  testing::EmptyFonts fonts;
  const ToolWindowColors palette = testing::window_palette(false);
  const Rect row{10, 10, 600, 170};
  const Pixmap square = paint(row, fonts.fonts, 1.0F);
  EXPECT_TRUE(pixel_is(square, row.x, row.y, opaque(soft_accent_tint(palette))));
  EXPECT_TRUE(pixel_is(square, row.right() - 1, row.bottom() - 1, opaque(faint_accent_tint(palette))));
  // The gradient runs along the diagonal from the top left to the bottom right corner. The top
  // right corner projects onto it at 600² / (600² + 170²), about 0.93 of the way, so it is nearly
  // the faint tint.
  EXPECT_TRUE(pixel_is(square, row.right() - 1, row.y, opaque(mix(soft_accent_tint(palette), faint_accent_tint(palette),
                                                                    600.0F * 600 / (600 * 600 + 170 * 170))),
                       3));
  const Pixmap rounded = paint(row, fonts.fonts, 1.0F, true);
  EXPECT_TRUE(pixel_is(rounded, row.x, row.y, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(rounded, row.right() - 1, row.y, Rgba8{}, 0));
  // Ten pixels along the top edge the corner's curve is over, and the colour is the gradient's
  // start again.
  EXPECT_TRUE(pixel_is(rounded, row.x + 10, row.y, opaque(soft_accent_tint(palette))));
  // Pixel (10, 179) is the same lower left corner in the square picture, so this shows that
  // rounding touches the top corners alone.
  EXPECT_TRUE(pixel_is(rounded, row.x, row.bottom() - 1, square.pixel(10, 179), 0));
}

// Without fonts the candidate painter gives no picture and only the panel is drawn; with them the
// miniature is what differs.
TEST_F(CandidatePreviewRow, AWideRowShowsTheMiniatureAtItsOwnSizeNeverLarger) {
  testing::EmptyFonts no_fonts;
  FontStore& fonts = testing::debian_fonts();
  for (const float scale : {1.0F, 1.5F}) {
    const CandidatePreviewSettings settings = candidate_preview_settings(rows_, values_, 0, "zh");
    // This is the reference size, laid out for at most 560 DIP; the row below is 1400 DIP wide and
    // must not make the miniature any larger.
    const auto natural = candidate_preview_image(fonts, settings, 560, scale);
    ASSERT_TRUE(natural) << scale;
    // The window's shadow margins are transparent: what shows is the picture's ink.
    const auto natural_ink = testing::ink_box(*natural);
    ASSERT_TRUE(natural_ink);
    const float natural_width = natural_ink->width;
    const float natural_height = natural_ink->height;

    const Rect wide{10, 10, 1400 * scale, settings_layout::px(170, scale)};
    // Both paintings share the same panel, so the box of changed pixels is the miniature's ink and
    // can be held against the ink of the natural picture.
    const auto shown = changed_box(paint(wide, fonts, scale), paint(wide, no_fonts.fonts, scale));
    ASSERT_TRUE(shown) << scale;
    EXPECT_NEAR(shown->width, natural_width, 2.0F) << scale;
    EXPECT_NEAR(shown->height, natural_height, 2.0F) << scale;
    EXPECT_NEAR(shown->x + shown->width / 2, wide.x + wide.width / 2, 2.0F) << scale;

  }
}

// The layout keeps the miniature within the row's width; what still does not fit is shrunk: a
// vertical list taller than the row, or a row narrower than the narrowest window.
TEST_F(CandidatePreviewRow, AMiniatureThatDoesNotFitIsShrunk) {
  testing::EmptyFonts no_fonts;
  FontStore& fonts = testing::debian_fonts();
  // For the narrow case values_ holds one value for these two rows, so the layout row has none and
  // the list stays horizontal.
  const std::vector<PageRow> rows{rows_[0], row_with_id("win_candidate_layout")};
  const std::vector<RowValue> vertical{RowValue::none(), RowValue::choice(1)};
  const float scale = 1.0F;
  const float height = settings_layout::px(170, scale);
  const struct {
    const char* name;
    std::span<const RowValue> values;
    float row_width;
  } cases[] = {{"a tall list", vertical, 600}, {"a narrow row", values_, 60}};
  for (const auto& c : cases) {
    const CandidatePreviewSettings settings = candidate_preview_settings(rows, c.values, 0, "zh");
    // Has to give the same limit the painter uses, or the natural size below would belong to
    // another layout. The tall case has 600 - 32 = 568 and is held to 560; the narrow one gets 60
    // - 32 = 28.
    const float width_dip = std::min((c.row_width - 32 * scale) / scale, 560.0F);
    const auto natural = candidate_preview_image(fonts, settings, width_dip, scale);
    ASSERT_TRUE(natural) << c.name;
    const Rect row{10, 10, c.row_width, height};
    // Checks that the case is a real one: a picture that already fitted inside the 8 pixel insets
    // would pass the rest without being shrunk.
    ASSERT_TRUE(natural->width() > row.width - 16 || natural->height() > row.height - 16) << c.name;
    const Rect want = candidate_preview_image_box(static_cast<float>(natural->width()),
                                                  static_cast<float>(natural->height()), row, scale);
    EXPECT_LT(want.width, static_cast<float>(natural->width())) << c.name;

    const auto shown = changed_box(paint(row, fonts, scale, rows, c.values), paint(row, no_fonts.fonts, scale, rows, c.values));
    ASSERT_TRUE(shown) << c.name;
    // The bounds are one-sided because the picture's transparent margins make the ink smaller than
    // its box; the extra pixel allows for resampled edges.
    EXPECT_GE(shown->x, want.x - 1) << c.name;
    EXPECT_GE(shown->y, want.y - 1) << c.name;
    EXPECT_LE(shown->right(), want.right() + 1) << c.name;
    EXPECT_LE(shown->bottom(), want.bottom() + 1) << c.name;
    EXPECT_LE(shown->height, height - 16) << c.name;
  }
}

TEST(CandidatePreviewImage, TheCorrectionMarkAndTheSkinReachTheMiniature) {
  FontStore& fonts = testing::debian_fonts();
  CandidatePreviewSettings marked;
  marked.theme_mode = 1;
  CandidatePreviewSettings unmarked = marked;
  unmarked.correction_mark = false;
  CandidatePreviewSettings other_skin = marked;
  other_skin.skin = 2;
  const auto a = candidate_preview_image(fonts, marked, 560, 1.0F);
  const auto b = candidate_preview_image(fonts, unmarked, 560, 1.0F);
  const auto c = candidate_preview_image(fonts, other_skin, 560, 1.0F);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *c);
  // The mark alters pixels but takes no room, so switching it off must not change the window's
  // width.
  EXPECT_EQ(a->width(), b->width());
}

TEST(CandidatePreviewImage, TheWidthLimitAndLayoutDirectionShapeIt) {
  FontStore& fonts = testing::debian_fonts();
  CandidatePreviewSettings row;
  row.theme_mode = 1;
  CandidatePreviewSettings list = row;
  list.vertical = true;
  const auto wide = candidate_preview_image(fonts, row, 560, 1.0F);
  const auto narrow = candidate_preview_image(fonts, row, 200, 1.0F);
  const auto vertical = candidate_preview_image(fonts, list, 560, 1.0F);
  ASSERT_TRUE(wide && narrow && vertical);
  // At scale 1 a DIP is one pixel, so the limit of 200 can be compared with the pixel width
  // directly.
  EXPECT_LE(narrow->width(), 200U);
  EXPECT_LT(narrow->width(), wide->width());
  EXPECT_GT(vertical->height(), wide->height());
  EXPECT_LE(wide->width(), 560U);
}

}  // namespace
}  // namespace tavn::settings_paint
