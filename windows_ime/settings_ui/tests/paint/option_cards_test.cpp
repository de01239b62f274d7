// SPDX-License-Identifier: Apache-2.0
// The appearance page's option cards: the app-theme miniature in that theme's own colours and the
// backdrop thumbnail, each with the selection ring and badge.
#include <gtest/gtest.h>

#include "control_test_support.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {
namespace {

using namespace testing;

// Two palettes of the same light or dark mode meet in one card: the well's edge follows the
// window, while its background, bars, dot, ring and badge follow the theme the card offers. Each
// probe is compared with the palette its part belongs to.
TEST(AppThemeCard, PreviewUsesTheCardsThemeInTheWindowsMode) {
  EmptyFontStore store;
  struct Case {
    bool dark;
    // The number handed to the painter, beside the theme whose colours must come out; 9 comes out
    // as Minimal.
    std::uint8_t theme;
    AppTheme as;
  };
  for (const Case c : {Case{false, 1, AppTheme::Paper}, Case{true, 3, AppTheme::Pine}, Case{false, 9, AppTheme::Minimal}}) {
    const auto window = c.dark ? dark_palette() : light_palette();
    const auto preview = c.dark ? dark_palette(c.as) : light_palette(c.as);
    Pixmap p = blank(140, 110);
    // m 4, r 8: the well from (14, 4), the first bar from (22, 12) 16 high, its dot 7 wide at x 27.
    draw_app_theme_card(p, store.fonts, {10, 0, 120, 100}, c.theme, "Paper", true, 1, window);
    const std::string where = std::to_string(c.theme) + (c.dark ? " dark" : " light");
    // Between the well's edge at x 14 and the bar's start at x 22, so only the well's background
    // lies here.
    EXPECT_EQ(p.pixel(16, 40), premultiplied(window_background(preview))) << where;
    EXPECT_EQ(p.pixel(60, 20), premultiplied(card(preview))) << where << " first bar";
    // The dot spans x 27 to 34 and the bar y 12 to 28, so (30, 20) is near the middle of both.
    EXPECT_EQ(p.pixel(30, 20), premultiplied(accent(preview))) << where << " dot";
    EXPECT_EQ(p.pixel(14, 40), premultiplied(border(window))) << where << " the well's edge";
    EXPECT_EQ(p.pixel(70, 0), premultiplied(accent(preview))) << where << " selection ring";
    // The badge's disc ends 3 px inside the well's bottom-right corner (126, 70).
    EXPECT_EQ(p.pixel(110, 56), premultiplied(accent(preview))) << where << " badge";
  }
}

TEST(AppThemeCard, UnselectedHasNoRingAndNoBadge) {
  EmptyFontStore store;
  const auto window = light_palette();
  Pixmap p = blank(140, 110);
  draw_app_theme_card(p, store.fonts, {10, 0, 120, 100}, 1, "", false, 1, window);
  // The box is the same as in the test above, so the same points serve: where the ring and badge
  // were, there is now an empty pixel and the plain well.
  EXPECT_EQ(p.pixel(70, 0).a, 0);
  EXPECT_EQ(p.pixel(110, 56), premultiplied(window_background(light_palette(AppTheme::Paper))));
}

TEST(BackdropCard, ThumbnailKeepsTheCatalogsProportionsWithRingAndBadgeWhenSelected) {
  EmptyFontStore store;
  const auto palette = light_palette();
  // th = 100 − 8 − 20 = 72, tw = 108, centred: T = (16, 4, 108, 72).
  const Rect box{0, 0, 140, 100};
  Pixmap image_card = blank(140, 100);
  draw_backdrop_card(image_card, store.fonts, box, 10, "Dusk", true, 1, palette);
  // Asked for at exactly the thumbnail's size, 108 x 72, so its pixels can be compared one to one;
  // it is optional and must be checked before use.
  const auto band = backdrop_band_image(10, 108, 72);
  ASSERT_TRUE(band);
  // Card pixel (40, 30) less the thumbnail's corner (16, 4) is image pixel (24, 26).
  EXPECT_EQ(image_card.pixel(40, 30), band->pixel(24, 26)) << "the image is placed unscaled at the thumbnail";
  EXPECT_EQ(image_card.pixel(70, 0), premultiplied(accent(palette))) << "the accent ring, 2b above";
  EXPECT_EQ(image_card.pixel(70, 2), premultiplied(card(palette))) << "the card-coloured gap";
  EXPECT_EQ(image_card.pixel(108, 61), premultiplied(accent(palette))) << "the badge";

  Pixmap none = blank(140, 100);
  draw_backdrop_card(none, store.fonts, box, 0, "None", false, 1, palette);
  // Backdrop 0 has no image to compare: y 4 is the thumbnail's top edge, drawn as a border, and y
  // 30 lies inside it, filled with the navigation colour.
  EXPECT_EQ(none.pixel(70, 4), premultiplied(border(palette)));
  EXPECT_EQ(none.pixel(70, 30), premultiplied(navigation(palette)));
  EXPECT_EQ(none.pixel(70, 0).a, 0) << "no ring when not selected";
}

}  // namespace
}  // namespace tavn::settings_paint
