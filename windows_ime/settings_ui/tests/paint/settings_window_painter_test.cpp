// SPDX-License-Identifier: Apache-2.0
// The frame around the rows: what a frame without a page shows, the header and its title colour
// over backdrops, sizes at scale 2, right-to-left placement, the band, separators between rows,
// rows outside the viewport, the translation page's hand-over and the title-line status.
#include <gtest/gtest.h>

#include "gfx/backdrop_catalog.h"
#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "window_painter_fixture.h"

namespace tavn::settings_paint::window_tests {
namespace {

// The second page has no rows, so it can be made current without any row values. The two different
// icons let a test tell the navigation entries apart.
std::vector<SettingsPage> two_pages() {
  return {make_page("first", "First",
                    {make_row("a", kinds::Toggle{}, "Alpha"), make_row("b", kinds::Toggle{}, "Beta"),
                     make_row("c", kinds::Toggle{}, "Gamma")},
                    IconKind::Keyboard),
          make_page("second", "Second", {}, IconKind::Globe)};
}

// One value for each row of the first page, in row order.
const std::vector<RowValue> kThreeOn{RowValue::toggle(true), RowValue::toggle(true), RowValue::toggle(true)};

using FramePainterTest = WindowPainterTest;

// An index equal to the page count is a valid way to say that no page is current. The frame is
// then painted without a body, and no entry is marked as chosen.
TEST_F(FramePainterTest, APageIndexAtThePageCountPaintsOnlyTheBackgroundNavigationHeaderAndEntries) {
  const auto pages = two_pages();
  const PaintedFrame frame = paint(pages, pages.size(), kThreeOn);
  std::vector<std::string> routines;
  // The whole sequence is compared, so the order of the calls counts as well as their number. A
  // new recorded call in the header or the entries has to be added here.
  for (const PaintCall& call : frame.calls) routines.push_back(call.routine);
  // The icon and title of the header, then each entry's icon and label; no page body, chrome or status.
  EXPECT_EQ(routines, (std::vector<std::string>{"draw_app_icon", "text", "paint_icon", "text", "paint_icon", "text"}));
  // Sampled one pixel inside the top edge, in the middle and one pixel inside the bottom edge, so
  // a part of the body left unpainted shows up at either end. Colours are premultiplied first
  // because that is how the pixmap stores them.
  const Rect& body = frame.layout.body_rect;
  const Rgba8 background = premultiplied(window_background(frame.colours));
  for (const float y : {body.y + 1, body.y + body.height / 2, body.bottom() - 1}) {
    EXPECT_EQ(frame.at(body.x + body.width / 2, y), background) << y;
  }
  // Two pixels in from the column's edge, outside the area a highlight covers, so this is the
  // column's plain colour.
  EXPECT_EQ(frame.at(frame.layout.nav_rect.x + 2, 300), premultiplied(navigation(frame.colours)));
  // No entry is highlighted.
  const Rect& first = frame.layout.frame_items[0].rect;
  // The middle of an entry is where the accent would show if the entry were current, as the next
  // test checks for the second one.
  EXPECT_EQ(frame.at(first.x + first.width / 2, first.y + first.height / 2),
            premultiplied(navigation(frame.colours)));

  // The same pages and values with a valid index do give the chrome and three switches, so their
  // absence above comes from the index and not from the test's setup.
  const PaintedFrame with_page = paint(pages, 0, kThreeOn);
  EXPECT_EQ(with_page.named("paint_page_chrome").size(), 1U);
  EXPECT_EQ(with_page.named("draw_toggle_switch").size(), 3U);
}

// Makes the second page current, so that the highlight is seen to follow the index and not simply
// the first entry.
TEST_F(FramePainterTest, TheCurrentEntryIsHighlightedInTheAccentWithItsLabelInTheOnAccentColour) {
  const auto pages = two_pages();
  const PaintedFrame frame = paint(pages, 1, {});
  const Rect& second = frame.layout.frame_items[1].rect;
  EXPECT_EQ(frame.at(second.x + second.width / 2, second.y + second.height / 2),
            premultiplied(accent(frame.colours)));
  EXPECT_EQ(frame.text("Second")->colour, on_accent(frame.colours));
  // The entry that is not current keeps the ordinary text colour.
  EXPECT_EQ(frame.text("First")->colour, text(frame.colours));
  const auto icons = frame.named("paint_icon");
  ASSERT_EQ(icons.size(), 2U);
  // For an icon, the recorded number is the icon's kind. This shows that the entries are drawn in
  // page order, so the second icon recorded belongs to the highlighted entry.
  EXPECT_EQ(icons[0].number, static_cast<float>(IconKind::Keyboard));
  EXPECT_EQ(icons[1].colour, on_accent(frame.colours));
}

TEST_F(FramePainterTest, TheBackgroundIsTheWindowColourPremultipliedAndRounded) {
  ToolWindowColors colours = window_colours(false);
  // Half transparent, so that premultiplied and plain values differ in each colour channel, with
  // fractions that tell rounding from cutting off.
  colours.background = {0.5F, 0.25F, 0.1F, 0.5F};
  auto pixmap = Pixmap::create(300, 100);
  const auto pages = two_pages();
  // Index 5 lies beyond the two pages, so no page body covers the background. Layout and painter
  // must be given the same index, size and scale, as the painter draws from the rectangles the
  // layout worked out.
  const PageLayout layout = settings_layout::layout_frame(pages, 5, 300, 100, 0, 1, fonts(), 0, false);
  paint_settings_window(*pixmap, pages, 5, {}, layout, 1, colours, fonts());
  // 0.25 × 255 = 63.75 → 64; 0.125 × 255 = 31.875 → 32; 0.05 × 255 = 12.75 → 13.
  EXPECT_EQ(pixmap->pixel(299, 99), (Rgba8{64, 32, 13, 128}));
}

// One case of the title colour: a backdrop number, the mode and the colour expected. The default
// text colour depends on the mode's palette and is known only once the frame is painted, so it is
// written as a marker and resolved in the test.
struct TitleCase {
  const char* name;
  std::uint8_t backdrop;
  bool dark;
  Color expected;  // −1 in red: slot 5
};

class HeaderTitleTest : public WindowPainterTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(HeaderTitleTest, TheTitleColourFollowsTheBackdropsToneAndTheSkin) {
  const TitleCase& c = GetParam();
  const PaintedFrame frame = paint(two_pages(), 0, kThreeOn, {.backdrop = c.backdrop, .dark = c.dark});
  const PaintCall* title = frame.text("Tavn Type");
  ASSERT_NE(title, nullptr);
  // No real colour has a negative red, so the marker cannot be mistaken for an expected colour.
  const Color expected = c.expected.r < 0 ? text(frame.colours) : c.expected;
  EXPECT_EQ(title->colour, expected);
  EXPECT_TRUE(title->state) << "bold";
  // Any backdrop other than 0 records the band exactly once, and that includes number 12 below,
  // whose title still falls back to the default text colour.
  EXPECT_EQ(frame.named("backdrop_band_image").size(), c.backdrop == 0 ? 0U : 1U);
}

constexpr Color kSlot5{-1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{31.0F / 255, 35.0F / 255, 41.0F / 255, 1};

// Backdrop 1 appears in both modes because its title changes from ink to white in the dark, while
// with no backdrop the title takes the palette's text colour in both. The names become part of the
// test names, so each must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backdrops, HeaderTitleTest,
                         ::testing::Values(TitleCase{"none_light", 0, false, kSlot5},
                                           TitleCase{"none_dark", 0, true, kSlot5},
                                           TitleCase{"dusk_light", 10, false, kWhite},
                                           TitleCase{"starry_light", 5, false, kWhite},
                                           TitleCase{"aurora_light", 6, false, kWhite},
                                           TitleCase{"grassland_light", 1, false, kInk},
                                           TitleCase{"garden_light", 11, false, kInk},
                                           TitleCase{"grassland_dark", 1, true, kWhite},
                                           TitleCase{"beyond_the_catalog", 12, false, kSlot5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards against a length being scaled twice or not at all: a title size of 15 must come out as
// 30, not 60 or 15. The window of 2000 × 1200 is 1000 × 600 before scaling.
TEST_F(FramePainterTest, AtScaleTwoEverySizeDoublesOnce) {
  const PaintedFrame frame = paint(two_pages(), 0, kThreeOn, {.width = 2000, .height = 1200, .scale = 2});
  const auto icons = frame.named("draw_app_icon");
  ASSERT_EQ(icons.size(), 1U);
  const Rect& icon = icons[0].box;
  EXPECT_EQ(icon, (Rect{36, 82, 44, 44}));  // 18 s in, R(104 − 22) down, 22 s square: centred on y 104
  const PaintCall* title = frame.text("Tavn Type");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->number, 30.0F);
  // The icon's left edge at 36, its width of 44, then a gap of 8 doubled to 16.
  EXPECT_EQ(title->box.x, 36.0F + 44 + 16);
  // Without fonts the ink is −0.8 × 30 … 0.2 × 30, so centring on 104 puts the baseline at 113.
  EXPECT_EQ(title->box.y, 113.0F);

  // The highlight's corners have radius 18: the quadratic corner passes (4.5, 4.5) inside the box
  // corner, so the pixel at (3, 3) stays navigation colour where radius 9 would have covered it.
  const Rect& entry = frame.layout.frame_items[0].rect;
  // The highlight is smaller than its entry: 10 in from the side and 3 from the top before
  // scaling.
  const float left = entry.x + 20;
  const float top = entry.y + 6;
  // A quadratic corner of radius r crosses the diagonal at r / 4, which is 4.5 for radius 18 and
  // 2.25 for radius 9. The point (3, 3) lies between the two, so it tells them apart.
  EXPECT_EQ(frame.at(left + 3, top + 3), premultiplied(navigation(frame.colours)));
  // Past 4.5 on the diagonal, so inside the highlight. The next two points lie where the curve
  // meets the straight edges, one pixel in, and confirm that the highlight begins at left and top.
  EXPECT_EQ(frame.at(left + 7, top + 7), premultiplied(accent(frame.colours)));
  EXPECT_EQ(frame.at(left + 18, top + 1), premultiplied(accent(frame.colours)));
  EXPECT_EQ(frame.at(left + 1, top + 18), premultiplied(accent(frame.colours)));
}

TEST_F(FramePainterTest, RightToLeftTheHeaderEndsAtTheColumnsEndAndEntryIconsSitAtTheRight) {
  // Both scales show the same 1000 × 800 window, so the layout differs by the scale alone.
  for (const float scale : {1.0F, 1.5F}) {
    const FrameOptions options{.width = 1000 * scale, .height = 800 * scale, .scale = scale, .rtl = true};
    const PaintedFrame frame = paint(two_pages(), 0, kThreeOn, options);
    const Rect& nav = frame.layout.nav_rect;
    // Checked first, because the positions below are measured from the column and could agree even
    // if it had stayed at the left.
    ASSERT_GT(nav.x, 0.0F) << "the column moved to the right";
    const Rect icon = frame.named("draw_app_icon").at(0).box;
    EXPECT_EQ(icon.right(), nav.right() - settings_layout::px(18, scale)) << scale;
    const PaintCall* title = frame.text("Tavn Type");
    ASSERT_NE(title, nullptr);
    // Without fonts the title measures 6.3 × its size and ends one gap before the icon.
    const float size = settings_layout::px(15, scale);
    // Without fonts a character measures 0.7 of the text size, and the title has 9 of them: 9 ×
    // 0.7 = 6.3. At scale 1 that is 94.5 for size 15. The recorded x is the text's left edge in
    // right-to-left frames too, so the width is added to reach its end.
    EXPECT_FLOAT_EQ(title->box.x + 6.3F * size, icon.x - settings_layout::px(8, scale)) << scale;
    const auto entry_icons = frame.named("paint_icon");
    ASSERT_EQ(entry_icons.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
      const Rect& e = frame.layout.frame_items[i].rect;
      // The inset of 22 and the icon's own width of 18 are both taken off, because the box is
      // given by its left edge: at scale 1 it starts 40 before the entry's right end.
      EXPECT_EQ(entry_icons[i].box.x, e.right() - settings_layout::px(22, scale) - settings_layout::px(18, scale));
    }
  }
}

TEST_F(FramePainterTest, LeftToRightEntryIconsStartTwentyTwoIn) {
  const PaintedFrame frame = paint(two_pages(), 0, kThreeOn);
  const Rect& e = frame.layout.frame_items[1].rect;
  // The counterpart of the test above: left to right, the inset alone gives the left edge.
  EXPECT_EQ(frame.named("paint_icon").at(1).box, (Rect{e.x + 22, e.y + 10, 18, 18}));
}

TEST_F(FramePainterTest, TheBackdropBandFadesIntoTheColumnAndIsDimmedInTheDark) {
  for (const bool dark : {false, true}) {
    const PaintedFrame frame = paint(two_pages(), 0, kThreeOn, {.backdrop = 10, .dark = dark});
    const auto& sidebar = backdrop_catalog().sidebar;
    const Rect& nav = frame.layout.nav_rect;
    // The band reaches below the top of the navigation entries by the fade's lower part, and its
    // height is rounded up to whole pixels. The frame is at scale 1, so the catalogue's distances
    // are used unscaled.
    const float height = std::ceil(frame.layout.nav_top + std::round(sidebar.fade_below));
    const auto band = frame.named("backdrop_band_image");
    ASSERT_EQ(band.size(), 1U);
    EXPECT_EQ(band[0].box, (Rect{nav.x, 0, std::ceil(nav.width), height}));
    // The fade ends in the column's own colour at the band's foot.
    EXPECT_TRUE(near_pixel(frame.at(nav.x + 5, height - 1), premultiplied(navigation(frame.colours)), 4)) << dark;
    // Above the fade the picture shows (under its scrim in the dark).
    const float fade_top = frame.layout.nav_top - std::round(sidebar.fade_above);
    // Two pixels above the start of the fade, where the column's colour would mean that the
    // picture is missing. At 5 in, the point is also clear of the header icon, which starts at 18.
    EXPECT_FALSE(near_pixel(frame.at(nav.x + 5, fade_top - 2), premultiplied(navigation(frame.colours)), 4)) << dark;
  }
}

// Compares the same point of the same picture in both modes, high enough to be above the header's
// icon and title and above the fade.
TEST_F(FramePainterTest, TheDarkScrimDarkensTheBandsPicture) {
  const PaintedFrame light = paint(two_pages(), 0, kThreeOn, {.backdrop = 3});
  const PaintedFrame dark = paint(two_pages(), 0, kThreeOn, {.backdrop = 3, .dark = true});
  const Rgba8 lit = light.at(light.layout.nav_rect.x + 150, 2);
  const Rgba8 dimmed = dark.at(dark.layout.nav_rect.x + 150, 2);
  // The scrim is expected to act like black laid over the picture, which multiplies each channel
  // by what it lets through. With a scrim of 0.25, for example, a channel of 200 would become 150.
  // The tolerance of 2 leaves room for rounding in both frames.
  const float keep = 1.0F - backdrop_catalog().sidebar.dark_scrim;
  EXPECT_NEAR(dimmed.r, lit.r * keep, 2);
  EXPECT_NEAR(dimmed.g, lit.g * keep, 2);
  EXPECT_NEAR(dimmed.b, lit.b * keep, 2);
}

// A card of three rows, a heading outside the cards, and a card of two.
std::vector<SettingsPage> carded_page() {
  // The heading is row 3, so the cards hold rows 0 to 2 and rows 4 to 5. The tests below count on
  // these indices.
  return {make_page("cards", "Cards",
                    {make_row("a", kinds::Toggle{}, "Alpha"), make_row("b", kinds::Toggle{}, "Beta"),
                     make_row("c", kinds::Toggle{}, "Gamma"), make_row("h", kinds::Heading{}, "Heading"),
                     make_row("d", kinds::Toggle{}, "Delta"), make_row("e", kinds::Toggle{}, "Epsilon")})};
}

// Run in both directions because the line is not symmetric: it reaches the card's edge on the end
// side and stops at the row's inset on the start side.
TEST_F(FramePainterTest, SeparatorsStandBetweenRowsOfOneCardOnlyAndRunToTheCardsEndEdge) {
  for (const bool rtl : {false, true}) {
    const auto pages = carded_page();
    const PaintedFrame frame = paint(pages, 0, {}, {.rtl = rtl});
    const Rgba8 line = premultiplied(divider(frame.colours));
    // If the divider had the card's own colour, the comparisons below could not tell a line from
    // its absence.
    ASSERT_NE(line, premultiplied(card(frame.colours)));
    struct Expect {
      std::size_t row;
      bool separated;
    };
    // A line belongs under a row whose next row is in the same card. Rows 2 and 5 are the last of
    // their cards, and row 3 is the heading, which stands outside them.
    for (const Expect e : {Expect{0, true}, Expect{1, true}, Expect{2, false}, Expect{3, false}, Expect{4, true},
                           Expect{5, false}}) {
      const Rect& r = frame.layout.row_rects[e.row];
      // The separator takes the last pixel line within the row, not the first of the next one.
      const float y = r.bottom() - 1;
      EXPECT_EQ(frame.at(r.x + r.width / 2, y) == line, e.separated) << "row " << e.row << " rtl " << rtl;
      if (!e.separated) continue;
      // Reached only for separated rows, which do belong to a card. The heading has no card to
      // look up, so the skip above has to stay in front of this.
      const Rect& card_rect = frame.layout.group_rects[static_cast<std::size_t>(frame.layout.row_groups[e.row])];
      // Up to the card's end edge, but not into the row's start inset.
      const float end = rtl ? card_rect.x : card_rect.right() - 1;
      // The row is narrower than its card, and 4 pixels before its start is still card but no
      // longer line. A rectangle's right() is one past its last pixel, hence the − 1 for the
      // card's edge above.
      const float inset = rtl ? r.right() + 4 : r.x - 4;
      EXPECT_EQ(frame.at(end, y), line) << e.row;
      EXPECT_NE(frame.at(inset, y), line) << e.row;
    }
  }
}

// The painter knows the sign-in fields by their row ids. The sheet is painted once with those ids
// and once with the first one changed, everything else being equal.
TEST_F(FramePainterTest, TheSignInFieldsHaveNoSeparatorBelowThem) {
  PageRow phone = make_row("ux.txt.login_phone", kinds::TextField{}, "Phone");
  PageRow code = make_row("ux.txt.login_code",
                          kinds::TextFieldButton{"Send", RowAction(RowActionKind::SendSmsCode), true, "send"}, "Code");
  PageRow login = make_row("account.login", kinds::Button{RowAction(RowActionKind::SignIn)}, "Sign in");
  const SettingsPage sheet = make_page("login", "Sign in", {phone, code, login});
  ToolWindowColors colours = window_colours(false);
  // A divider no other part of the sheet uses.
  colours.separator = {1, 0, 0, 1};
  PageLayout layout = settings_layout::layout_login_sheet(sheet, 800, 600, 1, fonts(), false);
  auto pixmap = Pixmap::create(800, 600);
  const std::vector<SettingsPage> pages{sheet};
  PaintCallRecorder recorder;
  paint_settings_window(*pixmap, pages, 0, {}, layout, 1, colours, fonts());
  // Looks at the entire picture, not just the places where a separator would be, and stops at the
  // first red pixel. The second painting can then use the same pixmap, as it is known to hold no
  // red.
  for (std::uint32_t y = 0; y < 600; ++y) {
    for (std::uint32_t x = 0; x < 800; ++x) ASSERT_NE(pixmap->pixel(x, y), (Rgba8{255, 0, 0, 255})) << x << "," << y;
  }
  // The same rows under other ids are separated.
  phone.id = "phone";
  const SettingsPage renamed = make_page("login", "Sign in", {phone, code, login});
  layout = settings_layout::layout_login_sheet(renamed, 800, 600, 1, fonts(), false);
  paint_settings_window(*pixmap, std::vector<SettingsPage>{renamed}, 0, {}, layout, 1, colours, fonts());
  // With another id, the first row gets its line back at full strength on its last pixel line.
  // This shows that the search above would have found one.
  const Rect& r = layout.row_rects[0];
  EXPECT_EQ(pixmap->pixel(static_cast<std::uint32_t>(r.x + 10), static_cast<std::uint32_t>(r.bottom() - 1)),
            (Rgba8{255, 0, 0, 255}));
}

// The notice comes first because its painted block is taller than its row rectangle. The toggles
// after it are plain rows whose rectangle is all there is to see.
TEST_F(FramePainterTest, RowsOutsideTheViewportAreSkippedButABlockReachingIntoItIsNot) {
  std::vector<PageRow> rows;
  rows.push_back(make_row("notice", kinds::Notice{{"one", "two", "three"}, 0}, "Notice"));
  // The rows share one id, so they are told apart by label.
  for (int i = 0; i < 30; ++i) rows.push_back(make_row("t", kinds::Toggle{}, "Row " + std::to_string(i)));
  const std::vector<SettingsPage> pages{make_page("long", "Long", rows)};
  PaintedFrame frame = paint(pages, 0, {}, {.height = 400});
  const Rect& body = frame.layout.body_rect;
  std::size_t visible = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Rect& r = frame.layout.row_rects[i];
    // Strict on both sides: a row that merely touches the edge of the body has no pixel in it and
    // must not be painted.
    const bool shows = r.bottom() > body.y && r.y < body.bottom();
    visible += shows ? 1 : 0;
    // The notice is row 0, so layout row i carries the label "Row i − 1".
    EXPECT_EQ(frame.text("Row " + std::to_string(i - 1)) != nullptr, shows) << i;
  }
  EXPECT_EQ(frame.named("draw_toggle_switch").size(), visible);
  // Makes sure that the window really cuts rows off; otherwise the loop above would have tested
  // nothing.
  EXPECT_LT(visible, 30U);

  // The notice's rectangle scrolled just above the viewport; its block of 3 × 20 + 12 below it
  // still shows, so the row is painted.
  const auto place_notice = [](float top) {
    // The returned function changes the finished layout before it is painted. It moves the
    // notice's rectangle alone, so that its bottom edge lies at top, and leaves the other rows
    // where they were.
    return [top](PageLayout& layout) {
      Rect& r = layout.row_rects[0];
      r.y = top - r.height;
    };
  };
  // The block is 72 high. Starting at 71 above the body it ends one pixel inside, so the row is
  // painted; starting at 72 above, it ends exactly on the edge and the row is skipped.
  frame = paint(pages, 0, {}, {.height = 400}, place_notice(body.y - 71));
  EXPECT_EQ(frame.named("paint_row_kind_body").size(), 1U);
  frame = paint(pages, 0, {}, {.height = 400}, place_notice(body.y - 72));
  EXPECT_EQ(frame.named("paint_row_kind_body").size(), 0U);
}

TEST_F(FramePainterTest, ALayoutWithAnInnerScrollGoesToTheTranslationPainter) {
  const auto pages = two_pages();
  // The page is the ordinary one with three toggles, and only the layout is changed. This shows
  // that the choice of painter goes by inner_scroll being set, not by the page's id or its rows.
  const PaintedFrame frame = paint(pages, 0, kThreeOn, {}, [](PageLayout& layout) {
    layout.inner_scroll = settings_layout::RecentsLayout{};
  });
  EXPECT_EQ(frame.named("translation_page_body").size(), 1U);
  // The ordinary rows' controls are not drawn; the translation painter ends with the chrome.
  EXPECT_TRUE(frame.named("draw_toggle_switch").empty());
  // Exactly one, so the chrome is not painted a second time by the ordinary path.
  EXPECT_EQ(frame.named("paint_page_chrome").size(), 1U);
}

TEST_F(FramePainterTest, TheTitleLineStatusShowsADotAndTheLabelUntilScrolledAway) {
  for (const bool rtl : {false, true}) {
    PageRow ready = make_row("offline.status.ready", kinds::Button{RowAction(RowActionKind::RefreshOfflineStatus)},
                             "Ready");
    const std::vector<SettingsPage> pages{
        make_page("offline", "Offline", {ready, make_row("t", kinds::Toggle{}, "Toggle")})};
    PaintedFrame frame = paint(pages, 0, {}, {.rtl = rtl});
    // The layout must have put this row on the title line; the positions below make sense only
    // then.
    ASSERT_EQ(frame.layout.title_action_row, 0U);
    const Rect& r = frame.layout.row_rects[0];
    const float middle = r.y + r.height / 2;
    const PaintCall* label = frame.text("Ready");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->number, 12.0F);
    EXPECT_EQ(label->colour, text(frame.colours));
    // Without fonts "Ready" measures 5 × 0.7 × 12.
    EXPECT_FLOAT_EQ(label->box.x, rtl ? r.right() - 13 - 42 : r.x + 13) << rtl;
    // Without fonts the ink reaches from 0.8 of the size above the baseline to 0.2 below, so its
    // middle is 0.3 above. Centring puts the baseline 0.3 × 12 = 3.6 below the row's middle.
    EXPECT_FLOAT_EQ(label->box.y, middle + 0.3F * 12) << rtl;
    const float dot_x = rtl ? r.right() - 3.5F : r.x + 3.5F;
    EXPECT_EQ(frame.at(dot_x, middle), premultiplied(status_dot(false))) << rtl;
    // Its button is not drawn: the status takes its place.
    EXPECT_TRUE(frame.named("draw_button_body").empty());

    // The row is lifted in the finished layout while the scroll stays 0, so hiding the status
    // depends on where the rectangle stands, not on the scroll value.
    frame = paint(pages, 0, {}, {.rtl = rtl, .scroll = 0}, [](PageLayout& layout) { layout.row_rects[0].y -= 15; });
    EXPECT_EQ(frame.text("Ready"), nullptr) << "more than 8 s above the body";
  }
}

}  // namespace
}  // namespace tavn::settings_paint::window_tests
