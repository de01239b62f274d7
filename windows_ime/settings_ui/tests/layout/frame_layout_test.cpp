// SPDX-License-Identifier: Apache-2.0
#include "layout/frame_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame_page_fixture.h"
#include "gfx/backdrop_catalog.h"
#include "gfx/text_shaping.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout::frame_tests {
namespace {

// Stands for a window size that is not known. Comparisons such as less-than are false for it, so
// an ordinary clamp may let it through, and the layout functions are tested for handling it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The pages differ only in their titles, which is enough for tests that look at the navigation
// column.
std::vector<SettingsPage> pages_titled(const std::vector<std::string>& titles) {
  std::vector<SettingsPage> pages;
  for (const std::string& title : titles) pages.push_back(make_page("page", title));
  return pages;
}

// The number of entries enters the backdrop test's figures as 5 × 38, so it cannot change on its
// own.
std::vector<SettingsPage> five_pages() { return pages_titled({"One", "Two", "Three", "Four", "Five"}); }

// A page long enough to scroll in any window of these tests.
SettingsPage long_page(std::string_view id = "long") {
  // The out-of-range test expects exactly these 60 rows back as row_rects.
  std::vector<PageRow> rows;
  for (int i = 0; i < 60; ++i) rows.push_back(heading_row("Section " + std::to_string(i)));
  return make_page(id, "Long", std::move(rows));
}

class FrameLayoutTest : public EmptyFontsTest {};

// Pins the figures that later tests calculate with. With no font loaded text_advance gives 0,
// while text_width falls back to 0.7 of the size for a character: 3 × 0.7 × 10 = 21. If that
// estimate changes, the fixed widths further down change too, such as the 70 for "Title".
TEST_F(FrameLayoutTest, TheStoreHasNoFontsSoFiguresAreTheEstimates) {
  EXPECT_EQ(text_advance(fonts_, "abc", 10.0F, 0), 0.0F);
  EXPECT_FLOAT_EQ(text_width(fonts_, "abc", 10.0F, 0), 21.0F);
}

// Caption buttons, navigation column and entries at each display scale: each DIP constant is
// rounded on its own (the label inset at 1.25 is 10 + 23 + 13 + 15, not round(48 × 1.25)).
TEST_F(FrameLayoutTest, CaptionButtonsAndNavigationFollowTheScale) {
  // The expected values are written out per scale instead of being multiplied from the first line,
  // since rounding breaks the proportion: the font is 14 at scale 1 but 27, not 28, at scale 2,
  // because the 14 is itself rounded.
  struct Case {
    float scale;
    float button_width, button_height, column, entry, font, label_x, top;
  };
  const Case cases[] = {
      {1.0F, 46, 32, 224, 38, 14, 48, 80},
      {1.25F, 58, 40, 280, 48, 17, 61, 100},
      {1.5F, 69, 48, 336, 57, 20, 72, 120},
      {2.0F, 92, 64, 448, 76, 27, 96, 160},
  };
  const float width = 2000.0F;
  const float height = 1200.0F;
  const auto pages = pages_titled({"General", "Keys", "About"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // Page 99 of three does not exist, so the result holds the frame without any page content.
    const PageLayout layout = layout_frame(pages, 99, width, height, 0.0F, c.scale, fonts_, 0, false);
    const float w = c.button_width;
    // Counted from the right edge: in a window 2000 wide at scale 1 the three buttons start at
    // 1862, 1908 and 1954.
    EXPECT_EQ(layout.caption_buttons[0], (Rect{width - 3 * w, 0, w, c.button_height}));
    EXPECT_EQ(layout.caption_buttons[1], (Rect{width - 2 * w, 0, w, c.button_height}));
    EXPECT_EQ(layout.caption_buttons[2], (Rect{width - w, 0, w, c.button_height}));
    EXPECT_EQ(layout.nav_rect, (Rect{0, 0, c.column, height}));
    // The navigation column runs the full height of the window, while the body starts below the
    // caption strip and to the right of the column.
    EXPECT_EQ(layout.body_rect, (Rect{c.column, c.button_height, width - c.column, height - c.button_height}));
    EXPECT_EQ(layout.nav_top, c.top);
    ASSERT_EQ(layout.frame_items.size(), 3U);
    ASSERT_EQ(layout.nav_labels.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
      const float entry_top = c.top + static_cast<float>(i) * c.entry;
      // The index in the hit item is the index of the page, which ties a hit on an entry to the
      // page it stands for.
      EXPECT_EQ(layout.frame_items[i], (HitItem{HitKind::NavHit, i, 0, {0, entry_top, c.column, c.entry}}));
      ASSERT_EQ(layout.nav_labels[i].size(), 1U);
      const TextRun& label = layout.nav_labels[i][0];
      EXPECT_EQ(label.text, pages[i].title);
      EXPECT_EQ(label.x, c.label_x);
      EXPECT_EQ(label.size, c.font);
      EXPECT_EQ(label.weight, 0);
      EXPECT_EQ(label.muted, 0);
      // Without ink the label spans −0.8 to 0.2 of its size around the baseline.
      EXPECT_FLOAT_EQ(label.y, entry_top + 0.5F * c.entry + 0.3F * c.font);
    }
  }
}

// The column takes 224 or the whole window, whichever is less, and the body gets the rest: 1000
// leaves 776, while 224 and anything narrower leaves 0 and not a negative width.
TEST_F(FrameLayoutTest, ColumnWidthClampsToTheWindow) {
  struct Case {
    float width;
    float column;
    float body_x;
    float body_width;
  };
  const Case cases[] = {
      {200.0F, 200.0F, 200.0F, 0.0F},
      {224.0F, 224.0F, 224.0F, 0.0F},
      {1000.0F, 224.0F, 224.0F, 776.0F},
      {0.0F, 0.0F, 0.0F, 0.0F},
  };
  const auto pages = pages_titled({"General"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const PageLayout layout = layout_frame(pages, 0, c.width, 600.0F, 0.0F, 1.0F, fonts_, 0, false);
    EXPECT_EQ(layout.nav_rect.width, c.column);
    // at() throws on an empty list, so a layout without entries fails the test instead of reading
    // past the end.
    EXPECT_EQ(layout.frame_items.at(0).rect.width, c.column);
    EXPECT_EQ(layout.body_rect.x, c.body_x);
    EXPECT_EQ(layout.body_rect.width, c.body_width);
  }
  // A width that is not a number keeps the design width.
  const PageLayout unknown = layout_frame(pages, 0, kNaN, 600.0F, 0.0F, 1.0F, fonts_, 0, false);
  EXPECT_EQ(unknown.nav_rect.width, 224.0F);
}

// With a backdrop the list starts as low as the entries allow, kept between 88 and 152. For 250
// the free height is 250 − 190 − 12 = 48, raised to 88; for 300.5 it is 98.5, floored to 98; for
// 2000 it is 1798, cut to 152. Without a backdrop the height plays no part.
TEST_F(FrameLayoutTest, BackdropBandClampsTheListTop) {
  // The embedded catalog's sidebar band, which the clamp reads.
  ASSERT_EQ(backdrop_catalog().sidebar.band_height, 152.0F);
  // Asserted first, so that an edited catalog fails here with its own value and not as a puzzling
  // list top in the cases below.
  ASSERT_EQ(backdrop_catalog().sidebar.min_band_height, 88.0F);
  struct Case {
    std::uint8_t backdrop;
    float height;
    float top;
  };
  const Case cases[] = {
      {3, 250.0F, 88.0F},    // short: the minimum band
      {3, 300.0F, 98.0F},    // floor(300 − 5 × 38 − 12)
      {3, 300.5F, 98.0F},    // floored
      {3, 2000.0F, 152.0F},  // tall: the full band
      {0, 300.0F, 80.0F},    // no backdrop: below the caption strip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const PageLayout layout = layout_frame(five_pages(), 99, 900.0F, c.height, 0.0F, 1.0F, fonts_, c.backdrop, false);
    EXPECT_EQ(layout.nav_top, c.top);
    // The number passed in comes back unchanged, including 0 for no backdrop.
    EXPECT_EQ(layout.backdrop_band, c.backdrop);
    EXPECT_EQ(layout.frame_items.at(0).rect.y, c.top);
    // The fifth entry starts four entries down. That distance is also 152, which has nothing to do
    // with the band height of the same value.
    EXPECT_EQ(layout.frame_items.at(4).rect.y, c.top + 4 * 38.0F);
    EXPECT_FLOAT_EQ(layout.nav_labels.at(4).at(0).y, c.top + 4 * 38.0F + 19.0F + 0.3F * 14.0F);
  }
}

// The title is 53 characters, about 519 wide at size 14, so it has to be cut at all three widths.
// The room left for it is 154, 130 and 50.
TEST_F(FrameLayoutTest, LongTitlesEndInAnEllipsisWithinTheLabelRoom) {
  const std::string long_title = "Input methods and keyboard layouts for every language";
  for (const float width : {1000.0F, 200.0F, 120.0F}) {
    SCOPED_TRACE(width);
    const PageLayout layout =
        layout_frame(pages_titled({long_title, "Keys"}), 99, width, 600.0F, 0.0F, 1.0F, fonts_, 0, false);
    // The column less the label's inset of 48 and 22 kept free at its end.
    const float room = std::min(224.0F, width) - 48.0F - 22.0F;
    const TextRun& label = layout.nav_labels.at(0).at(0);
    EXPECT_TRUE(label.text.ends_with("\u2026")) << label.text;
    EXPECT_LT(label.text.size(), long_title.size());
    // The ellipsis stays even where there is no room for it, and in that case the label cannot be
    // held to the room.
    if (room >= text_width(fonts_, "\u2026", 14.0F, 0)) {
      EXPECT_LE(text_width(fonts_, label.text, 14.0F, 0), room);
    }
    // At about 39 wide, "Keys" fits even the narrowest room of 50, so it must come back whole.
    EXPECT_EQ(layout.nav_labels.at(1).at(0).text, "Keys");
  }
}

TEST_F(FrameLayoutTest, AnOutOfRangePageGivesNavigationOnly) {
  // Index 1 is the first one past a list of one page. The page itself is long, so the empty
  // results below come from the index and not from a page without content; the layout of page 0 at
  // the end confirms this.
  const std::vector<SettingsPage> pages = {long_page()};
  const PageLayout layout = layout_frame(pages, 1, 1000.0F, 700.0F, 0.0F, 1.0F, fonts_, 0, false);
  EXPECT_EQ(layout.frame_items.size(), 1U);
  EXPECT_TRUE(layout.texts.empty());
  EXPECT_TRUE(layout.row_rects.empty());
  EXPECT_EQ(layout.content_height, 0.0F);
  EXPECT_FALSE(layout.sheet_rect.has_value());
  EXPECT_FALSE(layout.login_sheet);
  const PageLayout shown = layout_frame(pages, 0, 1000.0F, 700.0F, 0.0F, 1.0F, fonts_, 0, false);
  EXPECT_EQ(shown.row_rects.size(), 60U);
  EXPECT_GT(shown.content_height, 0.0F);
}

class SheetLayoutTest : public EmptyFontsTest {};

// A short sheet is only as high as its content and 12 more, centred; a long one keeps the full
// panel and scrolls inside it.
TEST_F(SheetLayoutTest, PanelFitsShortContentAndCapsLongContent) {
  // A single heading keeps the content far below the full panel height, so the panel has to
  // shrink.
  const SettingsPage short_sheet = make_page("sheet", "Short", {heading_row()});
  const PageLayout fitted = layout_sheet(short_sheet, 1000.0F, 800.0F, 0.0F, 1.0F, fonts_, false);
  ASSERT_TRUE(fitted.sheet_rect.has_value());
  // Title at 110 + 16, rows from 170; the heading is 6 + 15 high and 12 follow it; then 28.
  const float panel_top_first = 110.0F;
  const float last_y = 170.0F + 21.0F + 12.0F;
  const float height = last_y + 28.0F - panel_top_first + 12.0F;
  // Here last_y is 203, so the height is 203 + 28 − 110 + 12 = 133, and the top is 333.5, which
  // std::round takes up to 334.
  EXPECT_EQ(*fitted.sheet_rect, (Rect{200.0F, std::round((800.0F - height) / 2), 600.0F, height}));
  EXPECT_EQ(fitted.body_rect.x, 200.0F);
  // The 60 above the rows, the same distance as from 110 to 170 in the full panel, moves along
  // with the fitted panel.
  EXPECT_EQ(fitted.body_rect.y, fitted.sheet_rect->y + 16.0F + 26.0F + 18.0F);
  EXPECT_EQ(max_scroll(fitted), 0.0F);
  // No navigation in a sheet, but the caption buttons stay.
  EXPECT_EQ(fitted.nav_rect, Rect{});
  EXPECT_TRUE(fitted.frame_items.empty());
  EXPECT_EQ(fitted.caption_buttons[2], (Rect{954.0F, 0.0F, 46.0F, 32.0F}));
  EXPECT_EQ(fitted.backdrop_band, 0);

  // At 800 the cap of 580 decides; at 500 the panel is 68 lower than the window, which gives 432
  // with its top at 34.
  struct Case {
    float window_height;
    float panel_height;
  };
  for (const Case c : {Case{800.0F, 580.0F}, Case{500.0F, 432.0F}}) {
    SCOPED_TRACE(c.window_height);
    const PageLayout tall = layout_sheet(long_page("sheet"), 1000.0F, c.window_height, 0.0F, 1.0F, fonts_, false);
    EXPECT_EQ(tall.sheet_rect->height, c.panel_height);
    EXPECT_EQ(tall.sheet_rect->y, std::round((c.window_height - c.panel_height) / 2));
    EXPECT_GT(max_scroll(tall), 0.0F);
    // Scrolling moves the rows under a fixed title.
    const PageLayout scrolled = layout_sheet(long_page("sheet"), 1000.0F, c.window_height, 100.0F, 1.0F, fonts_, false);
    EXPECT_EQ(scrolled.texts, tall.texts);
    EXPECT_EQ(scrolled.row_rects.at(0).y, tall.row_rects.at(0).y - 100.0F);
    // Past the end the second pass scrolls only to the end.
    const PageLayout beyond = layout_sheet(long_page("sheet"), 1000.0F, c.window_height, 1.0e6F, 1.0F, fonts_, false);
    // Comparing the whole layouts, and not just one rectangle, shows that nothing in the result
    // remembers the excessive offset.
    const PageLayout at_end =
        layout_sheet(long_page("sheet"), 1000.0F, c.window_height, max_scroll(tall), 1.0F, fonts_, false);
    EXPECT_EQ(beyond, at_end);
  }
}

// A side that would come out at zero or less becomes 1: a window 40 high cannot spare the 68, yet
// the width beside it still gets its 600. For a size that is not a number the full 600 or 580 is
// used.
TEST_F(SheetLayoutTest, TinyOrUnknownWindowsStillGiveAPanel) {
  struct Case {
    float width, height;
    float panel_width, panel_height;
  };
  const Case cases[] = {
      {20.0F, 20.0F, 1.0F, 1.0F},
      {1000.0F, 40.0F, 600.0F, 1.0F},
      {kNaN, 800.0F, 600.0F, 580.0F},
      {1000.0F, kNaN, 600.0F, 580.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const PageLayout layout = layout_sheet(long_page("sheet"), c.width, c.height, 0.0F, 1.0F, fonts_, false);
    ASSERT_TRUE(layout.sheet_rect.has_value());
    EXPECT_EQ(layout.sheet_rect->width, c.panel_width);
    EXPECT_EQ(layout.sheet_rect->height, c.panel_height);
  }
  const PageLayout tiny = layout_sheet(make_page("sheet", "Sheet"), 20.0F, 20.0F, 0.0F, 1.0F, fonts_, false);
  // The panel is centred even here: (20 − 1) / 2 = 9.5, rounded to 10.
  EXPECT_EQ(*tiny.sheet_rect, (Rect{10.0F, 10.0F, 1.0F, 1.0F}));
}

// layout_sheet_clamped writes the offset it used back into its argument, so a caller can keep that
// value for the next layout.
TEST_F(SheetLayoutTest, ClampedSheetScrollStaysInRange) {
  const SettingsPage sheet = long_page("sheet");
  const float most = max_scroll(layout_sheet(sheet, 1000.0F, 800.0F, 0.0F, 1.0F, fonts_, false));
  ASSERT_GT(most, 0.0F);
  struct Case {
    float scroll;
    float kept;
  };
  for (const Case c : {Case{-5.0F, 0.0F}, Case{40.0F, 40.0F}, Case{1.0e6F, most}}) {
    SCOPED_TRACE(c.scroll);
    // A copy, because the call changes it and the original is needed for the comparison below.
    float scroll = c.scroll;
    const PageLayout layout = layout_sheet_clamped(sheet, 1000.0F, 800.0F, scroll, 1.0F, fonts_, false);
    EXPECT_EQ(scroll, c.kept);
    // layout_sheet receives the raw offset here and still gives the same layout, so it limits the
    // offset by itself; what the clamped form adds is handing the value back.
    EXPECT_EQ(layout, layout_sheet(sheet, 1000.0F, 800.0F, c.scroll, 1.0F, fonts_, false));
  }
}

class LoginSheetTest : public EmptyFontsTest {
 protected:
  // The rows are phone, close and toggle, in that order. The close row sits in the middle so that
  // its index, 1, differs from both a first and a last row, and the tests below rely on it.
  SettingsPage login_page(std::string title = "Sign in") {
    PageRow close = make_row("sheet.close", kinds::Button{action(settings_model::RowActionKind::CloseSheet)});
    PageRow phone = make_row("ux.txt.login_phone", kinds::TextField{}, "Phone");
    return make_page("login", std::move(title), {phone, close, toggle_row()});
  }
};

TEST_F(LoginSheetTest, FixedCenteredCardWithHeaderAndCloseButton) {
  const PageLayout layout = layout_login_sheet(login_page(), 1000.0F, 720.0F, 1.0F, fonts_, false);
  // 380 × 304 centred in 1000 × 720: (1000 − 380) / 2 = 310 and (720 − 304) / 2 = 208.
  const Rect panel{310.0F, 208.0F, 380.0F, 304.0F};
  EXPECT_TRUE(layout.login_sheet);
  EXPECT_EQ(layout.sheet_rect, panel);
  EXPECT_EQ(layout.body_rect, panel);
  EXPECT_EQ(layout.nav_rect, Rect{});
  EXPECT_EQ(layout.caption_buttons[0], (Rect{862.0F, 0.0F, 46.0F, 32.0F}));
  // The content is as high as the panel itself, so there is nothing to scroll.
  EXPECT_EQ(layout.content_height, 304.0F);
  EXPECT_EQ(max_scroll(layout), 0.0F);
  ASSERT_EQ(layout.group_rects.size(), 1U);
  // The group rectangle reaches 2 beyond the panel on all four sides, which makes it 4 wider and 4
  // higher.
  EXPECT_EQ(layout.group_rects[0], (Rect{308.0F, 206.0F, 384.0F, 308.0F}));

  ASSERT_EQ(layout.texts.size(), 1U);
  const TextRun& title = layout.texts[0];
  EXPECT_EQ(title.text, "Sign in");
  EXPECT_EQ(title.x, 326.0F);
  // The title is centred in a header 40 high: 20 down to the middle, then 0.3 of the size down to
  // the baseline. The first row accordingly starts at 208 + 40 = 248.
  EXPECT_FLOAT_EQ(title.y, 208.0F + 20.0F + 0.3F * 14.0F);
  EXPECT_EQ(title.size, 14.0F);
  EXPECT_EQ(title.weight, 2);

  // The button leaves 10 free at the panel's right edge and 8 above and below it in the header.
  const Rect close{310.0F + 380.0F - 34.0F, 216.0F, 24.0F, 24.0F};
  EXPECT_EQ(layout.close_row, 1U);
  EXPECT_NE(std::find(layout.items.begin(), layout.items.end(), HitItem{HitKind::ButtonHit, 1, 0, close}),
            layout.items.end());
  expect_one_entry_per_row(layout, 3);
  EXPECT_EQ(layout.row_rects[1], close);
  // The close row is drawn in the header and belongs to no group, hence −1. It still keeps its
  // slot in the per-row lists, with no label and no tip icon, so that the index of a row on the
  // page stays valid in all of them.
  EXPECT_EQ(layout.row_groups, (std::vector<std::int64_t>{0, -1, 0}));
  EXPECT_FALSE(layout.tip_icons[1].has_value());
  EXPECT_TRUE(layout.row_labels[1].empty());
  // The rows start below the header, inset by 16 in the panel.
  EXPECT_EQ(layout.row_rects[0].x, 326.0F);
  EXPECT_EQ(layout.row_rects[0].y, 248.0F);
  // The panel's 380 less 16 on either side.
  EXPECT_EQ(layout.row_rects[0].width, 348.0F);
}

TEST_F(LoginSheetTest, OnlyTheFirstTitleLineIsShownAndSheetsDelegate) {
  const std::string long_title = "Sign in with your phone number to keep your words on every device";
  const PageLayout layout = layout_login_sheet(login_page(long_title), 1000.0F, 720.0F, 1.0F, fonts_, false);
  ASSERT_EQ(layout.texts.size(), 1U);
  // The shown text must be a beginning of the title, which rules out an ellipsis, unlike the
  // navigation labels.
  EXPECT_TRUE(long_title.starts_with(layout.texts[0].text));
  EXPECT_LT(layout.texts[0].text.size(), long_title.size());
  // From the panel's 380 go the inset of 16, then 10 and 24 for the close button and its margin,
  // and a gap of 8, which leaves 322.
  EXPECT_LE(text_width(fonts_, layout.texts[0].text, 14.0F, 2), 380.0F - 16.0F - 10.0F - 24.0F - 8.0F);

  // For the login page layout_sheet gives the same result as layout_login_sheet, and the offset of
  // 50 has no effect.
  EXPECT_EQ(layout_sheet(login_page(), 1000.0F, 720.0F, 50.0F, 1.0F, fonts_, false),
            layout_login_sheet(login_page(), 1000.0F, 720.0F, 1.0F, fonts_, false));
  const PageLayout tiny = layout_login_sheet(login_page(), 20.0F, 20.0F, 1.0F, fonts_, false);
  EXPECT_EQ(*tiny.sheet_rect, (Rect{10.0F, 10.0F, 1.0F, 1.0F}));
}

class MirrorLayoutTest : public EmptyFontsTest {
 protected:
  // Something of every mirrored list: a banner, the drop area, a heading with a tip, tabs, a card.
  SettingsPage sync_page() {
    // By index the rows are the button bar, the heading with its tip, the tabs and the toggle. The
    // mirror test reads the tip icon and the label of row 1, so the heading has to stay second.
    PageRow tools = make_row("offline.tools", kinds::ButtonBar{{button("Choose files")}});
    return make_page("sync", "Sync",
                     {tools, heading_row("Devices", "Tip"), make_row("tabs", kinds::Tabs{{"A", "B"}}), toggle_row()});
  }
};

// The distance from the left edge becomes the distance from the right: a column at 0 and 224 wide
// lands at 1000 − 0 − 224 = 776. Only x is calculated, so it is compared with a tolerance and the
// other three exactly.
void expect_mirrored(const Rect& mirrored, const Rect& original, float width) {
  EXPECT_FLOAT_EQ(mirrored.x, width - original.x - original.width);
  EXPECT_EQ(mirrored.y, original.y);
  EXPECT_EQ(mirrored.width, original.width);
  EXPECT_EQ(mirrored.height, original.height);
}

TEST_F(MirrorLayoutTest, RightToLeftFrameMirrorsEverythingButCaptionsAndDetails) {
  const float width = 1000.0F;
  const std::vector<SettingsPage> pages = {sync_page(), make_page("other", "Other")};
  // The same pages are laid out in both directions, so the left-to-right result serves as the
  // reference and few positions need to be written out.
  const PageLayout ltr = layout_frame(pages, 0, width, 700.0F, 0.0F, 1.0F, fonts_, 0, false);
  const PageLayout rtl = layout_frame(pages, 0, width, 700.0F, 0.0F, 1.0F, fonts_, 0, true);
  EXPECT_FALSE(ltr.rtl);
  EXPECT_TRUE(rtl.rtl);
  EXPECT_EQ(rtl.nav_rect, (Rect{776.0F, 0.0F, 224.0F, 700.0F}));
  EXPECT_EQ(rtl.body_rect, (Rect{0.0F, 32.0F, 776.0F, 668.0F}));
  for (const TextLines& label : rtl.nav_labels) {
    const TextRun& run = label.at(0);
    // A run stores its left end, so the right end is found by measuring the text. It has to lie 48
    // from the right edge, the inset the label has on the left otherwise.
    EXPECT_FLOAT_EQ(run.x + text_width(fonts_, run.text, run.size, run.weight), width - 48.0F);
  }
  EXPECT_EQ(rtl.caption_buttons, ltr.caption_buttons);
  EXPECT_EQ(rtl.row_details, ltr.row_details);
  EXPECT_EQ(rtl.row_blocks, ltr.row_blocks);

  ASSERT_TRUE(ltr.pinned_item && rtl.pinned_item);
  expect_mirrored(rtl.pinned_item->rect, ltr.pinned_item->rect, width);
  ASSERT_TRUE(ltr.banner_rect && rtl.banner_rect);
  expect_mirrored(*rtl.banner_rect, *ltr.banner_rect, width);
  // The size and non-empty checks come first, since a loop over an empty list would pass without
  // comparing anything. A failed ASSERT leaves just this lambda, and the test goes on with the
  // next list.
  auto each_pair = [&](const auto& mirrored, const auto& original, auto&& rect_of) {
    ASSERT_EQ(mirrored.size(), original.size());
    ASSERT_FALSE(original.empty());
    for (std::size_t i = 0; i < original.size(); ++i)
      expect_mirrored(rect_of(mirrored[i]), rect_of(original[i]), width);
  };
  auto self = [](const Rect& rect) -> const Rect& { return rect; };
  auto item_rect = [](const HitItem& item) -> const Rect& { return item.rect; };
  auto panel_rect = [](const RowPanel& panel) -> const Rect& { return panel.rect; };
  each_pair(rtl.frame_items, ltr.frame_items, item_rect);
  each_pair(rtl.items, ltr.items, item_rect);
  each_pair(rtl.row_rects, ltr.row_rects, self);
  each_pair(rtl.group_rects, ltr.group_rects, self);
  each_pair(rtl.panels, ltr.panels, panel_rect);
  ASSERT_EQ(rtl.tip_icons.size(), ltr.tip_icons.size());
  ASSERT_TRUE(ltr.tip_icons[1].has_value());
  expect_mirrored(*rtl.tip_icons[1], *ltr.tip_icons[1], width);
  // Texts keep their right end where the left end was.
  auto runs_mirrored = [&](const TextLines& mirrored, const TextLines& original) {
    ASSERT_EQ(mirrored.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
      const float w = text_width(fonts_, original[i].text, original[i].size, original[i].weight);
      EXPECT_FLOAT_EQ(mirrored[i].x + w, width - original[i].x);
      EXPECT_EQ(mirrored[i].y, original[i].y);
    }
  };
  ASSERT_FALSE(ltr.texts.empty());
  runs_mirrored(rtl.texts, ltr.texts);
  // Makes sure that the loop below compares at least one run, because rows without a label
  // contribute empty lists that match trivially.
  ASSERT_FALSE(ltr.row_labels[1].empty());
  for (std::size_t i = 0; i < ltr.row_labels.size(); ++i) runs_mirrored(rtl.row_labels[i], ltr.row_labels[i]);
}

TEST_F(MirrorLayoutTest, MirroringLeavesSheetDetailsAndBlocksButMovesTheInnerScroll) {
  // Filled by hand instead of by a layout function, so that the test controls exactly which parts
  // are present when mirror_layout runs on them.
  PageLayout layout;
  layout.sheet_rect = Rect{100.0F, 50.0F, 300.0F, 200.0F};
  layout.inner_scroll =
      RecentsLayout{{1, 2}, {10.0F, 20.0F, 30.0F, 40.0F}, {50.0F, 60.0F, 70.0F, 80.0F}, 5.0F, 9.0F, 3.0F};
  layout.row_details.push_back({TextRun{"caption", 4.0F, 30.0F, 12.0F, 0, 0}});
  layout.row_blocks.push_back(
      TextBlockLayout{{TextBlockLine{"line", 1.0F, 2.0F, 3.0F, 4.0F, false}}, 4.0F, 3.0F, 14.0F, 1.0F, false});
  layout.texts.push_back({"Title", 10.0F, 40.0F, 20.0F, 0, 2});
  const PageLayout original = layout;

  PageLayout untouched = layout;
  // With the direction flag false the call must change nothing, the rtl flag of the layout
  // included.
  mirror_layout(untouched, 500.0F, false, fonts_);
  EXPECT_EQ(untouched, original);

  mirror_layout(layout, 500.0F, true, fonts_);
  EXPECT_TRUE(layout.rtl);
  EXPECT_EQ(layout.sheet_rect, original.sheet_rect);
  EXPECT_EQ(layout.row_details, original.row_details);
  EXPECT_EQ(layout.row_blocks, original.row_blocks);
  // The rectangles at 10 and 50, which are 30 and 70 wide, move to 460 and 380. The rows of the
  // inner list are row numbers and not positions, so they stay.
  expect_mirrored(layout.inner_scroll->side_panel, original.inner_scroll->side_panel, 500.0F);
  expect_mirrored(layout.inner_scroll->viewport, original.inner_scroll->viewport, 500.0F);
  EXPECT_EQ(layout.inner_scroll->rows, original.inner_scroll->rows);
  // "Title" at 20 px is 5 × 14 wide.
  EXPECT_FLOAT_EQ(layout.texts[0].x, 500.0F - 10.0F - 70.0F);
  // The weight is part of the measurement.
  PageLayout bold;
  bold.texts.push_back({"Title", 10.0F, 40.0F, 20.0F, 0, 2});
  mirror_layout(bold, 500.0F, true, fonts_);
  EXPECT_FLOAT_EQ(bold.texts[0].x, 500.0F - 10.0F - text_width(fonts_, "Title", 20.0F, 2));
}

// A centred panel is its own mirror image: 1000 − 200 − 600 = 200.
TEST_F(MirrorLayoutTest, RightToLeftSheetStaysCentred) {
  const SettingsPage sheet = make_page("sheet", "Sheet", {heading_row()});
  const PageLayout ltr = layout_sheet(sheet, 1000.0F, 800.0F, 0.0F, 1.0F, fonts_, false);
  const PageLayout rtl = layout_sheet(sheet, 1000.0F, 800.0F, 0.0F, 1.0F, fonts_, true);
  EXPECT_EQ(rtl.sheet_rect, ltr.sheet_rect);
  EXPECT_EQ(rtl.caption_buttons, ltr.caption_buttons);
  expect_mirrored(rtl.body_rect, ltr.body_rect, 1000.0F);
  const PageLayout login = layout_login_sheet(make_page("login", "Sign in"), 1000.0F, 720.0F, 1.0F, fonts_, true);
  EXPECT_TRUE(login.rtl);
  // The title starts at 326 in the left-to-right card, so here its right end has to lie at 1000 −
  // 326 = 674.
  EXPECT_FLOAT_EQ(login.texts.at(0).x + text_width(fonts_, "Sign in", 14.0F, 2), 1000.0F - 326.0F);
}

class ScrollClampTest : public EmptyFontsTest {};

// Past the end the offset comes back to the maximum and the frame is laid out a second time,
// which shows in the number of measurements.
TEST_F(ScrollClampTest, ScrollPastTheEndLaysOutOnceMore) {
  const std::vector<SettingsPage> pages = {long_page(), make_page("other", "Other")};
  const PageLayout plain = layout_frame(pages, 0, 1000.0F, 600.0F, 0.0F, 1.0F, fonts_, 0, false);
  const float most = max_scroll(plain);
  ASSERT_GT(most, 0.0F);
  EXPECT_EQ(most, plain.content_height - plain.body_rect.height);

  // The counter belongs to the thread and is not reset here, so the cost of one layout is the
  // difference between two readings.
  const std::uint64_t before_one = text_width_calls_on_this_thread();
  (void)layout_frame(pages, 0, 1000.0F, 600.0F, most, 1.0F, fonts_, 0, false);
  const std::uint64_t one_layout = text_width_calls_on_this_thread() - before_one;
  // If a layout measured nothing, the comparison below would be 0 = 0 whatever the number of
  // passes.
  ASSERT_GT(one_layout, 0U);

  struct Case {
    float scroll;
    float kept;
    std::uint64_t layouts;
  };
  // An offset of exactly the maximum is not past the end and must not cost a second pass; only the
  // first case does.
  for (const Case c : {Case{1.0e5F, most, 2}, Case{most, most, 1}, Case{10.0F, 10.0F, 1}}) {
    SCOPED_TRACE(c.scroll);
    float scroll = c.scroll;
    const std::uint64_t before = text_width_calls_on_this_thread();
    const PageLayout layout = layout_frame_clamped(pages, 0, 1000.0F, 600.0F, scroll, 1.0F, fonts_, 0, false);
    // Checked before the comparison further down, whose own layout_frame call adds to the counter.
    // The product holds because a second pass measures as often as the first.
    EXPECT_EQ(text_width_calls_on_this_thread() - before, c.layouts * one_layout);
    EXPECT_EQ(scroll, c.kept);
    EXPECT_EQ(layout, layout_frame(pages, 0, 1000.0F, 600.0F, c.kept, 1.0F, fonts_, 0, false));
  }
  // At the maximum the page's end (its last row and the bottom space) meets the viewport's bottom.
  float scroll = 1.0e5F;
  const PageLayout end = layout_frame_clamped(pages, 0, 1000.0F, 600.0F, scroll, 1.0F, fonts_, 0, false);
  // After the last row come 12 and then the bottom space of 28, the same two figures as in the
  // fitted sheet.
  EXPECT_FLOAT_EQ(end.row_rects.back().bottom() + 12.0F + 28.0F, end.body_rect.bottom());
}

// When the content is lower than the viewport the maximum is 0 and not negative, so an offset left
// over from a longer page goes back to 0.
TEST_F(ScrollClampTest, ShortPagesDoNotScroll) {
  const std::vector<SettingsPage> pages = {make_page("short", "Short", {heading_row()})};
  float scroll = 300.0F;
  const PageLayout layout = layout_frame_clamped(pages, 0, 1000.0F, 600.0F, scroll, 1.0F, fonts_, 0, false);
  EXPECT_EQ(scroll, 0.0F);
  EXPECT_EQ(max_scroll(layout), 0.0F);
}

}  // namespace
}  // namespace tavn::settings_layout::frame_tests
