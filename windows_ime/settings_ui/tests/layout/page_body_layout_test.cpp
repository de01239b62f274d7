// SPDX-License-Identifier: Apache-2.0
#include "layout/page_body_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame_page_fixture.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout::frame_tests {
namespace {

using settings_model::RowActionKind;

// The viewport of a 824-pixel window at scale 1: its content column is 540 wide at x = 254.
constexpr Rect kBody{224.0F, 32.0F, 600.0F, 800.0F};
// The column keeps 30 free on each side of the body: 224 + 30 = 254, and 600 − 60 = 540. Tests
// that pass another body must work out their own column.
constexpr float kColumnX = 254.0F;
constexpr float kColumnWidth = 540.0F;
// Below a one-line title: 24 + 26 + 18.
constexpr float kFirstRowY = 68.0F;

// Letters of a vertically written script, for the cases where a label or caption can't be set as
// an ordinary line.
const std::string kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F";

// Runs layout_page_content on a fresh layout each time, so no case sees what an earlier one left.
// The figures expected below are mostly sums of the spacings, written out so that a failure shows
// which part moved.
class PageBodyTest : public EmptyFontsTest {
 protected:
  // body_rect is an input here and has to be set before the call, since the column is derived from
  // it.
  PageLayout lay_out(const SettingsPage& page, float scroll = 0.0F, Rect body = kBody, float scale = 1.0F) {
    PageLayout layout;
    layout.body_rect = body;
    layout_page_content(layout, page, scroll, scale, fonts_);
    return layout;
  }

  // A sheet_rect is what makes the content a sheet. body_rect starts as the whole sheet, and the
  // call replaces it with the part below the title.
  PageLayout lay_out_sheet(const SettingsPage& page, const Rect& sheet, float scroll = 0.0F) {
    PageLayout layout;
    layout.body_rect = sheet;
    layout.sheet_rect = sheet;
    layout_page_content(layout, page, scroll, 1.0F, fonts_);
    return layout;
  }

  // Holds for kBody at scale 1 alone, because the advance is taken at that column's width.
  float card_row_advance(const PageRow& row) { return row_advance(row, kColumnX, kColumnWidth); }
};

// The width is the body less 60, capped at 700 and never below 1, with 60 and 700 scaled. At scale
// 2 a body of 2000 has 1880 to offer and gets 1400, at (2000 − 1400) / 2 = 300. A body of width 0
// still gets a column of 1, and its offset stays 0 instead of turning negative.
TEST_F(PageBodyTest, ContentColumnIsCentredAndCapped) {
  struct Case {
    float body_width;
    float scale;
    float column_width;
    float offset;  // from the body's left edge
  };
  const Case cases[] = {
      {1200.0F, 1.0F, 700.0F, 250.0F}, {600.0F, 1.0F, 540.0F, 30.0F}, {2000.0F, 2.0F, 1400.0F, 300.0F},
      {100.0F, 1.0F, 40.0F, 30.0F},    {61.0F, 1.0F, 1.0F, 30.0F},    {0.0F, 1.0F, 1.0F, 0.0F},
  };
  // One title line and one card, so that both can be checked against the same column.
  const SettingsPage page = make_page("page", "T", {toggle_row()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body_width);
    const Rect body{100.0F, 32.0F, c.body_width, 800.0F};
    const PageLayout layout = lay_out(page, 0.0F, body, c.scale);
    ASSERT_EQ(layout.texts.size(), 1U);
    EXPECT_EQ(layout.texts[0].x, body.x + c.offset);
    ASSERT_EQ(layout.group_rects.size(), 1U);
    EXPECT_EQ(layout.group_rects[0].x, body.x + c.offset);
    EXPECT_EQ(layout.group_rects[0].width, c.column_width);
  }
}

// The title starts 24 below the window's top, not the body's; each line takes 26, its text sits at
// 21 within it, and 18 follow the last. So one line puts the card at 68, and an empty title, which
// has no lines, at 42. Scrolling by 10 moves title and card alike.
TEST_F(PageBodyTest, TitleLinesAndTheFirstRowBelowThem) {
  const std::string long_title = "Keyboard shortcuts and the keys that switch between your input languages quickly";
  struct Case {
    std::string title;
    float scroll;
  };
  for (const Case& c : {Case{"General", 0.0F}, Case{"General", 10.0F}, Case{long_title, 0.0F}, Case{"", 0.0F}}) {
    SCOPED_TRACE(c.title + " @" + std::to_string(c.scroll));
    const PageLayout layout = lay_out(make_page("page", c.title, {toggle_row()}), c.scroll);
    const std::size_t lines = layout.texts.size();
    // Takes the line count from the wrapping function itself, so the test depends on the column
    // and font size passed to it and not on where the words break.
    EXPECT_EQ(lines, wrap_words(fonts_, c.title, kColumnWidth, 22.0F, 2).size());
    for (std::size_t i = 0; i < lines; ++i) {
      const TextRun& run = layout.texts[i];
      EXPECT_EQ(run.x, kColumnX);
      EXPECT_EQ(run.y, 24.0F - c.scroll + 21.0F + 26.0F * static_cast<float>(i));
      EXPECT_EQ(run.size, 22.0F);
      EXPECT_EQ(run.weight, 2);
      EXPECT_EQ(run.muted, 0);
    }
    EXPECT_EQ(layout.group_rects.at(0).y, 24.0F - c.scroll + 26.0F * static_cast<float>(lines) + 18.0F);
  }
  // Makes sure the long title really wraps; otherwise the loop above would check one-line titles
  // alone.
  EXPECT_GE(lay_out(make_page("page", long_title)).texts.size(), 2U);
}

// Unlike a titled page, this one measures from the body: 32 + 16 = 48, or 38 when scrolled by 10.
TEST_F(PageBodyTest, AboutPageHasNoTitleAndStartsBelowTheBodyTop) {
  for (const float scroll : {0.0F, 10.0F}) {
    SCOPED_TRACE(scroll);
    const PageLayout layout = lay_out(make_page("about", "About", {heading_row()}), scroll);
    EXPECT_TRUE(layout.texts.empty());
    EXPECT_EQ(layout.row_rects.at(0).y, kBody.y + 16.0F - scroll);
  }
}

// In a sheet the title stands 16 below the sheet's top, at 116, and ignores the scroll offset. The
// body is moved to 116 + 26 + 18 = 160 and ends 12 above the sheet's bottom at 600. A scroll of 30
// changes just the row, from 160 to 130.
TEST_F(PageBodyTest, SheetTitleStaysAndItsRowsScrollBelowIt) {
  const Rect sheet{200.0F, 100.0F, 600.0F, 500.0F};
  const SettingsPage page = make_page("sheet", "Add a phrase", {heading_row()});
  const PageLayout still = lay_out_sheet(page, sheet);
  const PageLayout scrolled = lay_out_sheet(page, sheet, 30.0F);
  for (const PageLayout* layout : {&still, &scrolled}) {
    ASSERT_EQ(layout->texts.size(), 1U);
    EXPECT_EQ(layout->texts[0].x, 230.0F);
    EXPECT_EQ(layout->texts[0].y, 116.0F + 21.0F);
    EXPECT_EQ(layout->body_rect, (Rect{200.0F, 160.0F, 600.0F, 600.0F - 160.0F - 12.0F}));
  }
  // The heading lands exactly on the moved body top, with no further gap.
  EXPECT_EQ(still.row_rects.at(0).y, 160.0F);
  EXPECT_EQ(scrolled.row_rects.at(0).y, 130.0F);
  // The scroll extent is measured from the moved body top, whatever the offset.
  EXPECT_EQ(still.content_height, 21.0F + 12.0F + 28.0F);
  // An extent that changed with the offset would shift the end of the scroll range while the user
  // scrolls.
  EXPECT_EQ(scrolled.content_height, still.content_height);

  // A sheet's title leaves 36 for the close button: 34 characters fit a page's 540 but not 504.
  const std::string title = "aaaa aaaa aaaa aaaa aaaa aaaa aaaa";
  // At 22 px a character is 15.4 wide, so the title is 34 × 15.4 = 523.6. Both calls use the same
  // rectangle, which leaves the sheet's narrower title as the one difference.
  EXPECT_EQ(lay_out(make_page("page", title), 0.0F, sheet).texts.size(), 1U);
  EXPECT_EQ(lay_out_sheet(make_page("sheet", title), sheet).texts.size(), 2U);
}

// The row is found by its place in the list, so even when drawn in the corner it must keep its
// entry in each per-row list and the number 0 in its hit item.
TEST_F(PageBodyTest, SheetCloseRowTakesTheCornerOnlyInASheet) {
  const Rect sheet{200.0F, 100.0F, 600.0F, 500.0F};
  const PageRow close = make_row("sheet.close", kinds::Button{action(RowActionKind::CloseSheet)});
  const SettingsPage page = make_page("sheet", "Sheet", {close, heading_row()});
  const PageLayout layout = lay_out_sheet(page, sheet);
  EXPECT_EQ(layout.close_row, 0U);
  // A square of 28, 16 from the sheet's right edge (800 − 16 − 28 = 756) and 14 below its top.
  const HitItem corner{HitKind::ButtonHit, 0, 0, {756.0F, 114.0F, 28.0F, 28.0F}};
  ASSERT_EQ(layout.items.size(), 1U);
  EXPECT_EQ(layout.items[0], corner);
  EXPECT_EQ(layout.row_rects[0], corner.rect);
  EXPECT_EQ(layout.row_groups[0], -1);
  EXPECT_EQ(layout.row_rects[1].y, 160.0F);  // the close row takes no height
  expect_one_entry_per_row(layout, 2);

  // Outside a sheet it is an ordinary row in a card.
  const PageLayout page_layout = lay_out(page);
  EXPECT_FALSE(page_layout.close_row.has_value());
  EXPECT_EQ(page_layout.row_groups[0], 0);
}

// The banner needs both the page "sync" and the row "sync.status"; either alone gives none. It is
// 90 high with 12 below it, so the first card moves down by 102, from 68 to 170.
TEST_F(PageBodyTest, SyncBannerOpensTheSyncPage) {
  struct Case {
    std::string_view page_id;
    std::vector<PageRow> rows;
    bool banner;
  };
  const Case cases[] = {
      {"sync", {toggle_row("sync.status")}, true},
      {"sync", {toggle_row("sync.offline")}, false},
      {"sync", {}, false},
      {"other", {toggle_row("sync.status")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_id);
    const PageLayout layout = lay_out(make_page(c.page_id, "Sync", c.rows));
    EXPECT_EQ(layout.banner_rect.has_value(), c.banner);
    if (c.banner) {
      EXPECT_EQ(*layout.banner_rect, (Rect{kColumnX, kFirstRowY, kColumnWidth, 90.0F}));
    }
    // The case without rows has no card, and at(0) would throw there.
    if (!c.rows.empty()) {
      EXPECT_EQ(layout.group_rects.at(0).y, kFirstRowY + (c.banner ? 102.0F : 0.0F));
    }
  }
}

// "Ready" at 12 px is 42 wide, its button 60: it goes to x = 734 when the title ends 12 before.
TEST_F(PageBodyTest, OfflineStatusMovesOntoTheTitleLineOnlyWhenItFits) {
  // The titles of 30 and 31 characters lie on either side of the limit, at 15.4 a character. The
  // button's right edge is that of the column, 734 + 60 = 794.
  struct Case {
    std::string title;
    std::string label;
    bool in_sheet;
    bool on_title;
  };
  const Case cases[] = {
      {"T", "Ready", false, true},
      {std::string(30, 'a'), "Ready", false, true},   // 462 + 12 < 734 − 254
      {std::string(31, 'a'), "Ready", false, false},  // 477.4 + 12 > 480
      {"T", kMongolian, false, false},                // vertical script never
      {"T", "Ready", true, false},                    // not in a sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + c.label);
    PageRow ready =
        make_row("offline.status.ready", kinds::Button{action(RowActionKind::RefreshOfflineStatus)}, c.label);
    const SettingsPage page = make_page("offline", c.title, {ready, toggle_row()});
    // The sheet gets the same rectangle as the page, so the button would have had room enough
    // there; it is the sheet that rules it out.
    const PageLayout layout = c.in_sheet ? lay_out_sheet(page, kBody) : lay_out(page);
    expect_one_entry_per_row(layout, 2);
    EXPECT_EQ(layout.title_action_row.has_value(), c.on_title);
    if (c.on_title) {
      // 22 high in a title line of 26, hence 2 below the line's top.
      const Rect button{734.0F, 24.0F + 2.0F, 60.0F, 22.0F};
      EXPECT_EQ(layout.title_action_row, 0U);
      EXPECT_EQ(layout.items.at(0), (HitItem{HitKind::SideButtonHit, 0, 0, button}));
      EXPECT_EQ(layout.row_rects[0], button);
      // The status row belongs to no card, and the toggle after it opens card 0 as if it were the
      // first row.
      EXPECT_EQ(layout.row_groups, (std::vector<std::int64_t>{-1, 0}));
      EXPECT_FALSE(layout.tip_icons[0].has_value());
      EXPECT_TRUE(layout.row_labels[0].empty());
      // The row takes no height: the card starts below the title.
      EXPECT_EQ(layout.group_rects.at(0).y, kFirstRowY);
    } else {
      // Where the button doesn't fit, the row becomes an ordinary one and opens the first card
      // itself.
      EXPECT_EQ(layout.row_groups[0], 0);
    }
  }
  // The button follows the title when the page scrolls.
  PageRow ready = make_row("offline.status.ready", kinds::Button{action(RowActionKind::RefreshOfflineStatus)}, "Ready");
  EXPECT_EQ(lay_out(make_page("offline", "T", {ready}), 10.0F).row_rects[0].y, 16.0F);
}

// The version row has no group of its own but doesn't close the card either: the toggles before
// and after it are both in group 0. Compare a heading, which ends the card.
TEST_F(PageBodyTest, AboutVersionIsACentredHeaderInsideTheOpenCard) {
  PageRow version = make_row("about.version", kinds::Note{}, "Tavn Type");
  version.sub = "Version 1.2";
  const PageLayout layout = lay_out(make_page("about", "About", {toggle_row(), version, toggle_row()}));
  expect_one_entry_per_row(layout, 3);
  // The version row starts right after the toggle's advance, with no gap between them, because the
  // card is still open.
  const float top = kBody.y + 16.0F + card_row_advance(toggle_row());
  EXPECT_EQ(layout.row_rects[1], (Rect{kColumnX, top, kColumnWidth, 139.0F}));
  ASSERT_EQ(layout.row_labels[1].size(), 2U);
  const TextRun& name = layout.row_labels[1][0];
  const TextRun& sub = layout.row_labels[1][1];
  EXPECT_EQ(name.text, "Tavn Type");
  // Nine characters at 0.7 × 17 are 107.1 wide, so the name starts at 254 + 216.45 = 470.45. The
  // comparison allows for rounding, since the layout may reach the same figure by another order of
  // sums.
  EXPECT_FLOAT_EQ(name.x, kColumnX + (kColumnWidth - 9 * 0.7F * 17.0F) / 2);
  // The text's y is its line's middle plus 0.3 of the font size: 96 + 5.1 below the row's top, and
  // 119 + 3.6 for the line under it.
  EXPECT_FLOAT_EQ(name.y, top + 96.0F + 0.3F * 17.0F);
  EXPECT_EQ(name.size, 17.0F);
  EXPECT_EQ(name.weight, 1);
  EXPECT_EQ(name.muted, 0);
  EXPECT_EQ(sub.text, "Version 1.2");
  EXPECT_FLOAT_EQ(sub.x, kColumnX + (kColumnWidth - 11 * 0.7F * 12.0F) / 2);
  EXPECT_FLOAT_EQ(sub.y, top + 119.0F + 0.3F * 12.0F);
  EXPECT_EQ(sub.size, 12.0F);
  EXPECT_EQ(sub.muted, 1);
  EXPECT_FALSE(layout.tip_icons[1].has_value());
  // The rows around it share one card.
  EXPECT_EQ(layout.row_groups, (std::vector<std::int64_t>{0, -1, 0}));
  ASSERT_EQ(layout.group_rects.size(), 1U);
  // Twelve are left below the header before the card goes on.
  EXPECT_EQ(layout.row_rects[2].y, top + 139.0F + 12.0F);
}

// A label of 63 characters is 529.2 wide at 12 px: one line in 536, two once the tip takes 17.
TEST_F(PageBodyTest, HeadingLinesTipAndHeight) {
  // Twelve words of four letters with their spaces and a last one of three: 60 + 3 = 63
  // characters.
  std::string label;
  for (int i = 0; i < 12; ++i) label += "aaaa ";
  label += "bbb";
  struct Case {
    std::string tip;
    std::size_t lines;
  };
  for (const Case& c : {Case{"", 1}, Case{"More about this", 2}}) {
    SCOPED_TRACE(c.tip);
    const PageLayout layout = lay_out(make_page("page", "T", {heading_row(label, c.tip), heading_row("Next")}));
    expect_one_entry_per_row(layout, 2);
    const TextLines& lines = layout.row_labels[0];
    ASSERT_EQ(lines.size(), c.lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].x, kColumnX + 4.0F);
      // The lines start 6 below the row's top and are 15 apart; each text sits 0.3 of its size
      // below the line's middle. The first is at 68 + 6 + 7.5 + 3.6 = 85.1.
      EXPECT_FLOAT_EQ(lines[i].y, kFirstRowY + 6.0F + 15.0F * static_cast<float>(i) + 7.5F + 0.3F * 12.0F);
      EXPECT_EQ(lines[i].size, 12.0F);
      EXPECT_EQ(lines[i].muted, 1);
      EXPECT_EQ(lines[i].weight, 0);
    }
    // 21 for one line and 36 for two, so the tip alone makes this heading 15 higher.
    const float height = 6.0F + 15.0F * static_cast<float>(c.lines);
    EXPECT_EQ(layout.row_rects[0], (Rect{kColumnX + 4.0F, kFirstRowY, kColumnWidth - 4.0F, height}));
    EXPECT_EQ(layout.tip_icons[0].has_value(), !c.tip.empty());
    EXPECT_EQ(layout.row_groups[0], -1);
    EXPECT_TRUE(layout.row_details[0].empty());
    EXPECT_TRUE(layout.group_rects.empty());
    // The gap of 12 follows a heading as well, which puts the next one at 101 or, with the tip, at
    // 116.
    EXPECT_EQ(layout.row_rects[1].y, kFirstRowY + height + 12.0F);
  }
}

// Gives each sequence of rows the card each row should fall in, then replays the vertical
// positions from that table. Cards are numbered from 0 in order; -1 marks a row outside them. A
// heading, a bar and tabs end the open card, a radio list takes one for itself, and a group start
// opens a new one.
TEST_F(PageBodyTest, CardsOpenAndClose) {
  const PageRow t = toggle_row();
  PageRow start = toggle_row();
  // On the first row there is no card to close yet, so the flag must not leave an empty card ahead
  // of it.
  start.group_start = true;
  const PageRow radio = make_row("radio", kinds::RadioList{{"One", "Two"}});
  const PageRow bar = make_row("bar", kinds::ButtonBar{{button("OK")}});
  const PageRow tabs = make_row("tabs", kinds::Tabs{{"A", "B"}});
  struct Case {
    std::string name;
    std::vector<PageRow> rows;
    std::vector<std::int64_t> groups;
  };
  const Case cases[] = {
      {"rows share a card", {t, t}, {0, 0}},
      {"a radio list stands alone", {t, radio, t}, {0, 1, 2}},
      {"radio lists never share", {radio, radio}, {0, 1}},
      {"a group start opens a card", {t, start, t}, {0, 1, 1}},
      {"a group start first opens only one", {start, t}, {0, 0}},
      {"a heading splits cards", {t, heading_row(), t}, {0, -1, 1}},
      {"a bar splits cards", {t, bar, t}, {0, -1, 1}},
      {"tabs split cards", {t, tabs, t}, {0, -1, 1}},
      {"a heading first", {heading_row(), t}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLayout layout = lay_out(make_page("page", "T", c.rows));
    expect_one_entry_per_row(layout, c.rows.size());
    EXPECT_EQ(layout.row_groups, c.groups);
    // Groups count up from 0, so the highest plus one is the number of cards. The list must not be
    // empty, as the iterator is dereferenced.
    const std::int64_t cards = *std::max_element(c.groups.begin(), c.groups.end()) + 1;
    ASSERT_EQ(layout.group_rects.size(), static_cast<std::size_t>(cards));
    // Each card spans its rows without gaps; 12 follow every card but the last.
    float y = kFirstRowY;
    // The card the walk is in, or -1 between cards. It decides whether a gap is still owed.
    std::int64_t open = -1;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::int64_t group = c.groups[i];
      // The gap after a card is paid here, when something follows it. The row then brings its own
      // gap of 12 along, so a card opening next must not add another.
      if (group < 0) {
        if (open >= 0) y += 12.0F;
        open = -1;
        y += layout.row_rects[i].height + 12.0F;
        continue;
      }
      if (group != open) {
        if (open >= 0) y += 12.0F;
        open = group;
        EXPECT_EQ(layout.group_rects[group].y, y);
        EXPECT_EQ(layout.group_rects[group].x, kColumnX);
        EXPECT_EQ(layout.group_rects[group].width, kColumnWidth);
      }
      y += card_row_advance(c.rows[i]);
      // The first test keeps the second from reading past the end of the groups.
      const bool card_ends = i + 1 == c.rows.size() || c.groups[i + 1] != group;
      if (card_ends) {
        EXPECT_EQ(layout.group_rects[group].bottom(), y);
      }
    }
    // No 12 after the last card. That holds because each case ends with a card row; a heading at
    // the end would leave its own gap in y.
    EXPECT_EQ(layout.content_height, y + 28.0F - kBody.y);
  }
}

// The buttons are laid from the right: "Add" ends at 794, so it starts at 740, and "OK" at 740 −
// 10 − 41 = 689. Centred, the 105 of both leave (540 − 105) / 2 = 217.5, which gives 471.5,
// rounded to 472, and the bar stands 8 lower. A tip icon of 20 goes before the last button with 10
// on either side, pushing "OK" to 659.
TEST_F(PageBodyTest, ButtonBarsRightAlignedCentredAndWithATip) {
  // "OK" plain: ceil(16.8 + 24) = 41; "Add" emphasised: ceil(25.2 + 28) = 54; 10 between them.
  struct Case {
    std::string name;
    bool centered;
    std::string tip;
    float body_width;
    float top;
    std::vector<Rect> buttons;
    std::optional<Rect> tip_icon;
  };
  // In the narrow case the column is 20 wide. Each button is cut to that width but the gap stays,
  // so the first reaches left of the column, to 224.
  const Case cases[] = {
      {"right", false, "", 600.0F, 68.0F, {{689, 68, 41, 25}, {740, 68, 54, 25}}, std::nullopt},
      {"centred", true, "", 600.0F, 76.0F, {{472, 76, 41, 25}, {523, 76, 54, 25}}, std::nullopt},
      {"tip", false, "Why", 600.0F, 68.0F, {{659, 68, 41, 25}, {740, 68, 54, 25}}, Rect{710, 70.5F, 20, 20}},
      {"narrow", false, "", 80.0F, 68.0F, {{224, 68, 20, 25}, {254, 68, 20, 25}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRow bar =
        make_row("bar", kinds::ButtonBar{{button("OK"), button("Add", RowActionKind::AddPhrase)}, c.centered});
    bar.tip = c.tip;
    const Rect body{224.0F, 32.0F, c.body_width, 800.0F};
    const PageLayout layout = lay_out(make_page("page", "T", {toggle_row(), bar, heading_row()}), 0.0F, body);
    // The table's y values are those of a bar directly below the title; the card in front adds its
    // height and gap. The rectangles are moved by that difference below.
    expect_one_entry_per_row(layout, 3);
    // The card before the bar closes with its gap.
    const float top = c.top + layout.group_rects.at(0).height + 12.0F;
    std::vector<HitItem> expected;
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      Rect rect = c.buttons[i];
      rect.y += top - c.top;
      expected.push_back({HitKind::SideButtonHit, 1, i, rect});
    }
    // The toggle above the bar may have hit items too, so those of row 1 are picked out before
    // comparing.
    std::vector<HitItem> bar_items;
    for (const HitItem& item : layout.items) {
      if (item.row == 1) bar_items.push_back(item);
    }
    EXPECT_EQ(bar_items, expected);
    const float column_x = c.body_width == 600.0F ? kColumnX : 254.0F;
    // The column starts at 254 for both bodies; just its width differs, 80 − 60 = 20 for the
    // narrow one.
    const float column_width = c.body_width == 600.0F ? kColumnWidth : 20.0F;
    EXPECT_EQ(layout.row_rects[1], (Rect{column_x, top, column_width, 25.0F}));
    EXPECT_EQ(layout.row_groups[1], -1);
    ASSERT_EQ(layout.tip_icons[1].has_value(), c.tip_icon.has_value());
    if (c.tip_icon) {
      Rect icon = *c.tip_icon;
      icon.y += top - c.top;
      EXPECT_EQ(*layout.tip_icons[1], icon);
    }
    EXPECT_EQ(layout.row_rects[2].y, top + 25.0F + 12.0F);
  }
}

// The area is inset by 10 on each side and 164 high, which makes the row 184. An ordinary caption
// below adds 24 and a vertical one 45.
TEST_F(PageBodyTest, OfflineToolsBarIsADropArea) {
  struct Case {
    std::string label;
    std::string sub;
    float body_width;
    float button_width;
    float height;
  };
  const Case cases[] = {
      {"Choose files", "", 600.0F, 149.0F, 184.0F},          // ceil(100.8 + 28) + 20
      {"Go", "Drop pictures here", 600.0F, 132.0F, 208.0F},  // at least 132
      {"Go", kMongolian, 600.0F, 132.0F, 229.0F},            // a vertical caption
      {"Choose files", "", 100.0F, 20.0F, 184.0F},           // never wider than the area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " / " + c.sub);
    PageRow tools = make_row("offline.tools", kinds::ButtonBar{{button(c.label, RowActionKind::ChooseBatchOcrFiles)}});
    tools.sub = c.sub;
    const Rect body{224.0F, 32.0F, c.body_width, 800.0F};
    const PageLayout layout = lay_out(make_page("offline", "T", {tools, heading_row()}), 0.0F, body);
    expect_one_entry_per_row(layout, 2);
    // The rule of the content column once more, since one case uses a body of 100: 40 wide, and an
    // area of 20.
    const float column_width = std::max(std::min(700.0F, c.body_width - 60.0F), 1.0F);
    const Rect area{kColumnX + 10.0F, kFirstRowY + 10.0F, column_width - 20.0F, 164.0F};
    ASSERT_TRUE(layout.pinned_item.has_value());
    // The area carries the same kind, row and sub as the button inside it. A pinned item is found
    // before the page's items, so a click on the button hits the area and still means the same
    // action.
    EXPECT_EQ(*layout.pinned_item, (HitItem{HitKind::SideButtonHit, 0, 0, area}));
    ASSERT_EQ(layout.items.size(), 1U);
    // Centred in the area: for "Go" 264 + (520 − 132) / 2 = 458. Its text would need ceil(16.8 +
    // 28) + 20 = 65, so the minimum of 132 applies.
    EXPECT_EQ(layout.items[0],
              (HitItem{HitKind::SideButtonHit,
                       0,
                       0,
                       {area.x + (area.width - c.button_width) / 2, kFirstRowY + 122.0F, c.button_width, 38.0F}}));
    EXPECT_EQ(layout.row_rects[0], (Rect{kColumnX, kFirstRowY, column_width, c.height}));
    EXPECT_FALSE(layout.tip_icons[0].has_value());
    EXPECT_EQ(layout.row_rects[1].y, kFirstRowY + c.height + 12.0F);
  }
}

// "Phrases" at 13 px bold is 63.7 wide, its tab ceil(63.7 + 52) = 116; "Clipboard" 134.
TEST_F(PageBodyTest, TabsStripIsCentred) {
  const PageLayout layout =
      lay_out(make_page("phrase", "T", {make_row("tabs", kinds::Tabs{{"Phrases", "Clipboard"}}), heading_row()}));
  expect_one_entry_per_row(layout, 2);
  // Both tabs, 2 between them and 3 at each end: 258.
  const float strip = 116.0F + 134.0F + 2.0F + 6.0F;
  const float x = kColumnX + 141.0F;  // nearest((540 − 258) / 2)
  ASSERT_EQ(layout.panels.size(), 1U);
  // The panel names its row, as not every row has one and the index in panels is no row number.
  EXPECT_EQ(layout.panels[0], (RowPanel{0, {x, kFirstRowY, strip, 32.0F}}));
  // sub is the tab's index. The second starts at 3 + 116 + 2 = 121 within the strip.
  EXPECT_EQ(layout.items,
            (std::vector<HitItem>{{HitKind::OptionHit, 0, 0, {x + 3.0F, kFirstRowY + 3.0F, 116.0F, 26.0F}},
                                  {HitKind::OptionHit, 0, 1, {x + 121.0F, kFirstRowY + 3.0F, 134.0F, 26.0F}}}));
  // The row is 36 high though the strip is 32, and the usual 12 come on top of that.
  EXPECT_EQ(layout.row_rects[0], (Rect{kColumnX, kFirstRowY, kColumnWidth, 36.0F}));
  EXPECT_EQ(layout.row_groups[0], -1);
  EXPECT_FALSE(layout.tip_icons[0].has_value());
  EXPECT_EQ(layout.row_rects[1].y, kFirstRowY + 36.0F + 12.0F);
}

// Index and row number are the same in these lists, so a special row that skipped one of them
// would give each later row its neighbour's entry. The same nine rows run as a page, a sheet and
// the about page, because some take another path in each: the close row sits in the corner of the
// sheet but in a card elsewhere.
TEST_F(PageBodyTest, EveryPerRowListHasOneEntryPerRow) {
  PageRow ready = make_row("offline.status.ready", kinds::Button{action(RowActionKind::RefreshOfflineStatus)}, "Ready");
  PageRow close = make_row("sheet.close", kinds::Button{action(RowActionKind::CloseSheet)});
  PageRow version = make_row("about.version", kinds::Note{}, "Tavn Type");
  PageRow tools = make_row("offline.tools", kinds::ButtonBar{{button("Choose files")}});
  const std::vector<PageRow> rows = {ready,
                                     heading_row("Heading", "Tip"),
                                     make_row("bar", kinds::ButtonBar{{button("OK")}}),
                                     make_row("tabs", kinds::Tabs{{"A", "B"}}),
                                     toggle_row(),
                                     make_row("radio", kinds::RadioList{{"One"}}),
                                     version,
                                     tools,
                                     close};
  const SettingsPage page = make_page("page", "T", rows);
  expect_one_entry_per_row(lay_out(page), rows.size());
  expect_one_entry_per_row(lay_out_sheet(page, {200.0F, 100.0F, 600.0F, 500.0F}), rows.size());
  expect_one_entry_per_row(lay_out(make_page("about", "About", rows)), rows.size());
}

// The extent is measured from the body's top with the scroll offset taken out, so "no rows" gives
// 68 + 28 − 32 = 64 at either offset. A heading keeps its gap of 12 even as the last row, 97 in
// all, whereas a last card has none.
TEST_F(PageBodyTest, ScrollExtentEndsTwentyEightBelowTheLastRow) {
  struct Case {
    std::string name;
    SettingsPage page;
    float scroll;
    float extent;
  };
  const Case cases[] = {
      {"no rows", make_page("page", "T"), 0.0F, kFirstRowY + 28.0F - kBody.y},
      {"no rows, scrolled", make_page("page", "T"), 25.0F, kFirstRowY + 28.0F - kBody.y},
      {"about without rows", make_page("about", "About"), 0.0F, 16.0F + 28.0F},
      {"a heading", make_page("page", "T", {heading_row()}), 0.0F, kFirstRowY + 21.0F + 12.0F + 28.0F - kBody.y},
      {"a card", make_page("page", "T", {toggle_row()}), 7.0F,
       kFirstRowY + card_row_advance(toggle_row()) + 28.0F - kBody.y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lay_out(c.page, c.scroll).content_height, c.extent);
  }
}

}  // namespace
}  // namespace tavn::settings_layout::frame_tests
