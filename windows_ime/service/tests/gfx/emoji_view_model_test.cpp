// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "emoji/panel_lists.h"
#include "font_fixture/font_fixture.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// Tests which cells an emoji view shows when the fonts at hand decide what can be drawn. The
// fixture puts a store of generated fonts into EmojiSources; new_emoji_view chooses the opening
// tab from it, emoji_items refills the cells from the tab or the query, and remember_recent_emoji
// changes the recents. Several expected lists are worked out with can_draw_text over the same
// sources, so they follow the coverage of the fixture fonts.
constexpr const char* kGrinning = "\U0001F600";
constexpr const char* kBlankFace = "\U0001F636";  // the fixture face has it, but draws nothing
constexpr const char* kBurger = "\U0001F354";     // not in the fixture face
constexpr const char* kWave = "\U0001F44B";
// Three people held together by two zero-width joiners: five code points and 18 bytes of UTF-8 for
// one picture, so its length alone would make it look like long text.
constexpr const char* kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

bool holds(const std::vector<std::string>& items, const std::string& text) {
  return std::find(items.begin(), items.end(), text) != items.end();
}

// The generated fonts: a Latin face of a-z, digits, "." and ",", a CJK face with "。" and the
// small colour emoji face, which draws the grinning face, the family and a few others only.
class EmojiViewModel : public ::testing::Test {
 protected:
  // The font files have to be in the folders before the store loads from them, which is why the
  // store is built in the body and not in the initializer list.
  explicit EmojiViewModel(bool with_emoji = true) {
    testdata::install_every_generated_font(folders_, with_emoji);
    store_.emplace(folders_.store(log_));
    sources_.fonts = &*store_;
  }

  // Sets the cells directly, past the check for drawable text, so a test can hold cells such as
  // "(^_^)" that no fixture font draws. Recents and query are left for the test to set.
  EmojiView view_on(EmojiTab tab, std::vector<std::string> items) const {
    EmojiView view;
    view.tab = tab;
    view.items = std::move(items);
    return view;
  }

  FontFolders folders_;
  CapturedLog log_;
  // Declared after the folders and the log it is made from, so it is destroyed before them.
  // sources_ points into it and goes first of all.
  std::optional<FontStore> store_;
  EmojiSources sources_;
};

// The same fonts less the colour emoji face, so no emoji group has anything to show.
class EmojiViewWithoutEmojiFace : public EmojiViewModel {
 protected:
  EmojiViewWithoutEmojiFace() : EmojiViewModel(false) {}
};

TEST_F(EmojiViewModel, CanDrawAskTheEmojiFaceForCatalogEmojiAndTheLatinChainForOtherText) {
  struct Case {
    std::string_view text;
    bool drawable;
  };
  // A text is drawable only as a whole: one character without a glyph makes it false. The last
  // case is the grinning face, F0 9F 98 80, cut after three bytes, which is not valid UTF-8.
  const Case cases[] = {
      {"", true},
      {kGrinning, true},
      {kFamily, true},
      {kBlankFace, false},
      {kBurger, false},
      {"abc", true},
      {"a,b.", true},
      {"\u3002", true},       // from the Chinese face of the chain
      {"(^_^)", false},      // no face has the brackets
      {"a\U0001F600", false},  // not a catalog emoji, and the Latin chain has no emoji face
      {"\xF0\x9F\x98", false},
  };
  for (const Case& c : cases) EXPECT_EQ(can_draw_text(sources_, c.text), c.drawable) << c.text;
  EmojiSources no_fonts;
  EXPECT_FALSE(can_draw_text(no_fonts, "a"));
  EXPECT_TRUE(can_draw_text(no_fonts, ""));
}

TEST_F(EmojiViewModel, GroupsAreThoseWithADrawableEmojiAndTheFirstOpensWithoutRecents) {
  const EmojiView view = new_emoji_view({}, sources_);
  for (std::uint8_t group = 0; group < kEmojiGroupCount; ++group) {
    const std::vector<std::string> items = group_items(sources_, group);
    for (const std::string& item : items) EXPECT_TRUE(can_draw_text(sources_, item)) << item;
    // A group is listed exactly once if at least one of its emoji can be drawn, and otherwise not
    // at all. The sort check that follows fixes the order, so a group listed twice or out of place
    // fails.
    EXPECT_EQ(std::count(view.groups.begin(), view.groups.end(), group), items.empty() ? 0 : 1) << int{group};
  }
  EXPECT_TRUE(std::is_sorted(view.groups.begin(), view.groups.end()));
  ASSERT_FALSE(view.groups.empty());
  EXPECT_EQ(view.groups.front(), 0);  // the smileys, for the grinning face
  EXPECT_EQ(std::count(view.groups.begin(), view.groups.end(), 1), 0);  // no hand the face draws
  EXPECT_EQ(view.tab, (EmojiTab{EmojiTabKind::Group, 0}));
  EXPECT_EQ(view.items, group_items(sources_, 0));
  EXPECT_TRUE(holds(view.items, kGrinning));
  EXPECT_FALSE(holds(view.items, kBlankFace));
  EXPECT_TRUE(view.query.empty());
  EXPECT_EQ(view.selected, 0u);
}

TEST_F(EmojiViewModel, GroupItemsKeepCatalogOrder) {
  // The section name chooses the group, not its place in the text: @people comes second here but
  // is group 2. The kneeling person is U+1F9CE, above the family's U+1F468, so sorting by code
  // point would swap the two and fail.
  EmojiCatalog catalog = parse_emoji_catalog(
      "@smileys\n\U0001F636\tx\tx\tblank\n\U0001F600\tx\tx\tgrin\n@people\n\U0001F9CE\tx\tx\tkneel\n" +
      std::string(kFamily) + "\tx\tx\tfamily\n");
  // sources_ only points to this local catalog, so it must not be used after the test body ends.
  sources_.catalog = &catalog;
  EXPECT_EQ(group_items(sources_, 0), (std::vector<std::string>{kGrinning}));
  EXPECT_EQ(group_items(sources_, 2), (std::vector<std::string>{"\U0001F9CE", kFamily}));
  EXPECT_TRUE(group_items(sources_, 3).empty());
}

TEST_F(EmojiViewModel, RecentsOpenTheRecentTabWithTheDrawableOnes) {
  EmojiView view = new_emoji_view({kBurger, kGrinning, "abc", kBlankFace}, sources_);
  EXPECT_EQ(view.tab.kind, EmojiTabKind::Recent);
  // Two of the four recents can be drawn, and they keep their order among themselves.
  EXPECT_EQ(view.items, (std::vector<std::string>{kGrinning, "abc"}));
  EXPECT_EQ(view.recents.size(), 4u);  // what cannot be drawn is kept, only not shown
}

TEST_F(EmojiViewWithoutEmojiFace, NoDrawableGroupOpensTheSymbolsTab) {
  const EmojiView view = new_emoji_view({}, sources_);
  EXPECT_TRUE(view.groups.empty());
  EXPECT_EQ(view.tab.kind, EmojiTabKind::Symbols);
  // Built in the order of panel_symbols, so the comparison checks the order of the cells as well
  // as the filter.
  std::vector<std::string> expected;
  for (const std::string& symbol : panel_symbols()) {
    if (can_draw_text(sources_, symbol)) expected.push_back(symbol);
  }
  EXPECT_EQ(view.items, expected);
  EXPECT_TRUE(holds(view.items, ","));
  EXPECT_TRUE(holds(view.items, "\u3002"));
  EXPECT_FALSE(holds(view.items, "\u20AC"));
  // Shows that the filter really dropped something; if every symbol were drawable, the comparison
  // with expected would prove little.
  EXPECT_LT(view.items.size(), panel_symbols().size());
}

TEST(EmojiTabs, RecentThenTheGroupsInOrderThenSymbolsAndKaomoji) {
  using K = EmojiTabKind;
  EXPECT_EQ(emoji_tabs({0, 3, 9}), (std::vector<EmojiTab>{
                                        {K::Recent, 0}, {K::Group, 0}, {K::Group, 3}, {K::Group, 9}, {K::Symbols, 0},
                                        {K::Kaomoji, 0}}));
  EXPECT_EQ(emoji_tabs({}), (std::vector<EmojiTab>{{K::Recent, 0}, {K::Symbols, 0}, {K::Kaomoji, 0}}));
}

TEST_F(EmojiViewModel, ASearchFindsByTheNormalizedKeywordAndAnEmptyOneShowsTheTab) {
  EmojiView view = new_emoji_view({}, sources_);
  view.tab = {EmojiTabKind::Symbols, 0};
  // Capitals, outer spaces and the ideographic space U+3000 must all be normalized away before the
  // keyword can match.
  view.query = "  GRINNING\u3000";
  // Set beyond the expected results, so that emoji_items has to pull it back. With three cells it
  // becomes 2; the check on the last cell holds only while the search finds at most six.
  view.selected = 5;
  emoji_items(view, sources_);
  ASSERT_FALSE(view.items.empty());
  EXPECT_EQ(view.items.front(), kGrinning);
  for (const std::string& item : view.items) EXPECT_TRUE(can_draw_text(sources_, item)) << item;
  EXPECT_EQ(view.selected, view.items.size() - 1);  // held to the last cell

  view.query = " | ";  // normalizes to nothing: the tab's cells again
  emoji_items(view, sources_);
  std::vector<std::string> symbols;
  for (const std::string& symbol : panel_symbols()) {
    if (can_draw_text(sources_, symbol)) symbols.push_back(symbol);
  }
  EXPECT_EQ(view.items, symbols);

  view.query = "nothing-is-called-this";
  emoji_items(view, sources_);
  EXPECT_TRUE(view.items.empty());
  // With no cells there is no last one: taking size() - 1 here would wrap round to a huge index,
  // so the selection has to go to 0.
  EXPECT_EQ(view.selected, 0u);
}

TEST_F(EmojiViewModel, GridColumns) {
  using K = EmojiTabKind;
  struct Case {
    std::string_view what;
    EmojiTab tab;
    std::vector<std::string> items;
    std::string query;
    std::size_t columns;
  };
  // Ten columns are usual. Four are for wide texts: the kaomoji tab, and recents holding a text of
  // three characters or more that is not a catalog emoji. A search goes back to ten, but a query
  // of spaces does not count as a search.
  const Case cases[] = {
      {"group", {K::Group, 0}, {kGrinning}, "", 10},
      {"symbols", {K::Symbols, 0}, {","}, "", 10},
      {"kaomoji", {K::Kaomoji, 0}, {"(^_^)"}, "", 4},
      {"kaomoji tab while searching", {K::Kaomoji, 0}, {kGrinning}, "grin", 10},
      {"recent emoji and two-character text", {K::Recent, 0}, {kGrinning, "ab"}, "", 10},
      {"recent three-character text", {K::Recent, 0}, {kGrinning, "abc"}, "", 4},
      {"recent long catalog emoji", {K::Recent, 0}, {kFamily}, "", 10},
      {"recent long text while searching", {K::Recent, 0}, {"abc"}, "abc", 10},
      {"recent with a query of spaces", {K::Recent, 0}, {"abc"}, "   ", 4},
      {"no recents", {K::Recent, 0}, {}, "", 10},
  };
  for (const Case& c : cases) {
    // The width follows from the cells as given, together with the tab and the query; no font is
    // asked.
    EmojiView view = view_on(c.tab, c.items);
    view.query = c.query;
    EXPECT_EQ(emoji_grid_columns(view, emoji_catalog()), c.columns) << c.what;
  }
}

TEST_F(EmojiViewModel, APickMovesToTheFrontOnceAndAtMost32AreKept) {
  EmojiView view = view_on({EmojiTabKind::Group, 0}, {kGrinning});
  view.recents = {kWave, kGrinning, kBurger};
  remember_recent_emoji(view, kGrinning, sources_);
  // The pick is taken out of its old place before it goes to the front, so the list stays at three
  // and the others keep their order.
  EXPECT_EQ(view.recents, (EmojiRecents{kGrinning, kWave, kBurger}));

  view.recents.clear();
  // The list is full with r0 to r31. The pick would make 33, so the oldest entry, r31, falls off
  // the end and r30 becomes the last.
  for (int i = 0; i < 32; ++i) view.recents.push_back("r" + std::to_string(i));
  remember_recent_emoji(view, kGrinning, sources_);
  ASSERT_EQ(view.recents.size(), 32u);
  EXPECT_EQ(view.recents.front(), kGrinning);
  EXPECT_EQ(view.recents.back(), "r30");
  EXPECT_EQ(view.items, (std::vector<std::string>{kGrinning}));  // the group tab's cells stay

  remember_recent_emoji(view, "", sources_);
  EXPECT_EQ(view.recents.front(), kGrinning);
  EXPECT_EQ(view.recents.size(), 32u);
}

TEST_F(EmojiViewModel, SymbolsAndKaomojiFromTheirTabsAreNotRemembered) {
  // Both kinds go through the same two steps: a pick while browsing the tab leaves the recents
  // alone, and the query set afterwards lifts that exception.
  for (const EmojiTabKind kind : {EmojiTabKind::Symbols, EmojiTabKind::Kaomoji}) {
    EmojiView view = view_on({kind, 0}, {","});
    view.recents = {kWave};
    remember_recent_emoji(view, ",", sources_);
    EXPECT_EQ(view.recents, (EmojiRecents{kWave})) << int(kind);
    // Found by a search, the same pick is remembered.
    view.query = "comma";
    remember_recent_emoji(view, ",", sources_);
    EXPECT_EQ(view.recents, (EmojiRecents{",", kWave})) << int(kind);
  }
}

TEST_F(EmojiViewModel, OnTheRecentTabThePickShowsFirst) {
  EmojiView view = new_emoji_view({"abc", kGrinning}, sources_);
  view.selected = 1;
  remember_recent_emoji(view, kGrinning, sources_);
  // On this tab the cells are made again from the changed recents, unlike on the group tab, where
  // a pick leaves them as they were.
  EXPECT_EQ(view.items, (std::vector<std::string>{kGrinning, "abc"}));
  remember_recent_emoji(view, kBurger, sources_);  // remembered, but not drawable
  EXPECT_EQ(view.recents.front(), kBurger);
  // The burger leads the recents but gets no cell, so the first cell and the first recent need not
  // be the same emoji.
  EXPECT_EQ(view.items, (std::vector<std::string>{kGrinning, "abc"}));
}

}  // namespace
}  // namespace tavn
