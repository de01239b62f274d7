// SPDX-License-Identifier: Apache-2.0
// The page list: the welcome page while onboarding is open, the rows it is made of, and where a
// page that goes before "about" lands.
#include "model/page_model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "log/log_sink.h"
#include "model/page_model_dump.h"
#include "model/page_rows.h"
#include "model/sections.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::english;
using testing::rtl_over_english;
using testing::sparse_alone;

using testing::ids_of;
using testing::row_ids_of;

// Builds pages from fixture tables and compares their fields, order and whole values. The welcome
// page is checked row by row first, and then serves as the expected front page of
// build_page_model. The page list is also compared with build_settings_sections, which must supply
// the same ordinary pages. insert_before_about is tried on bare pages made by page_with_id and
// pages_of, where only order matters. Rows are read by position, so a change in the welcome page's
// row order affects several tests at once.
TEST(WelcomePage, TitleIconAndTheThreeRowsInOrder) {
  const SettingsPage page = welcome_page(english());
  EXPECT_EQ(page.id, "welcome");
  EXPECT_EQ(page.title, "Welcome");
  EXPECT_EQ(page.icon, IconKind::Sparkle);
  // The number is fixed as well as the name because the page dump writes icons as numbers, so
  // reordering the enumeration would change dumps.
  EXPECT_EQ(static_cast<int>(page.icon), 13);
  ASSERT_EQ(row_ids_of(page), (std::vector<std::string_view>{"welcome.step1", "welcome.legal", "welcome.start"}));
}

TEST(WelcomePage, TheFirstStepIsAKeyboardNoteWithItsTip) {
  const SettingsPage page = welcome_page(english());
  const PageRow& step = page.rows[0];
  EXPECT_EQ(kind_id(step.kind), RowKindId::Note);
  EXPECT_EQ(step.icon, IconKind::Keyboard);
  EXPECT_EQ(step.label, "Press Win+Space to switch to Tavn Type");
  EXPECT_EQ(step.tip, "Choose an input language in the floating bar");
  EXPECT_EQ(step.sub, "");
  EXPECT_TRUE(step.enabled);
  EXPECT_FALSE(step.group_start);
  // The note only informs: it carries no action of its own.
  EXPECT_FALSE(step.action.has_value());
}

TEST(WelcomePage, TheLegalRowIsTheAboutPagesRowRenamedWithoutItsTip) {
  const PageRow about = legal_links_row(english());
  const SettingsPage page = welcome_page(english());
  const PageRow& legal = page.rows[1];
  EXPECT_EQ(legal.id, "welcome.legal");
  EXPECT_EQ(legal.tip, "");
  // Without a tip on the about page's row, the empty tip above would not show that anything had
  // been cleared.
  EXPECT_FALSE(about.tip.empty());
  // Everything else stays as built.
  PageRow renamed = about;
  // The expected row is the about page's row with just these two changes. Comparing whole rows
  // means a difference in any other compared field fails, while an edit to the shared row needs no
  // edit here.
  renamed.id = "welcome.legal";
  renamed.tip.clear();
  EXPECT_EQ(legal, renamed);
}

TEST(WelcomePage, TheStartBarNamedByTheWelcomeTitleWithOneFinishButton) {
  const SettingsPage page = welcome_page(english());
  const PageRow& start = page.rows[2];
  EXPECT_EQ(start.label, "Welcome");
  EXPECT_EQ(start.sub, "");
  EXPECT_EQ(start.tip, "");
  EXPECT_EQ(start.hint, "");
  // Guards the std::get below, which throws on any other row kind.
  ASSERT_EQ(kind_id(start.kind), RowKindId::ButtonBar);
  const auto& bar = std::get<row_kind::ButtonBar>(start.kind);
  EXPECT_FALSE(bar.centered);
  EXPECT_EQ(bar.buttons, (std::vector<RowButton>{{"Get started", RowAction(RowActionKind::FinishWelcome), true}}));
  // Emphasis is worked out from the button's action, not stored in the button, so a different
  // action here could change how the button looks.
  EXPECT_TRUE(is_emphasized(bar.buttons[0].action));
  // The action belongs to the button, and the row holding it has none.
  EXPECT_FALSE(start.action.has_value());
  EXPECT_TRUE(start.enabled);
  EXPECT_FALSE(start.group_start);
  EXPECT_FALSE(start.icon.has_value());
  EXPECT_FALSE(start.reorder.has_value());
}

// Labels and buttons fall back to the key so that they stay visible and identifiable, while a
// missing tip becomes an empty text rather than a key.
TEST(WelcomePage, MissingKeysShowTheirKeysOnLabelsAndButtonsAndLeaveTipsEmpty) {
  const SettingsPage page = welcome_page(sparse_alone());
  EXPECT_EQ(page.title, "Bienvenue");
  EXPECT_EQ(page.rows[0].label, "Appuyez sur Win+Espace");
  EXPECT_EQ(page.rows[0].tip, "");
  // The key is the about page's, not one made from "welcome.legal": renaming the row changes its
  // id after the label has been looked up.
  EXPECT_EQ(page.rows[1].label, "item.about.licenses");
  const auto& start = std::get<row_kind::ButtonBar>(page.rows[2].kind);
  ASSERT_EQ(start.buttons.size(), 1U);
  EXPECT_EQ(start.buttons[0].label, "item.welcome.start");
  EXPECT_EQ(page.rows[2].label, "Bienvenue");
}

TEST(WelcomePage, ARightToLeftTableGivesItsOwnTextsUnchanged) {
  const SettingsPage page = welcome_page(rtl_over_english());
  // The texts are compared byte for byte, so adding direction marks around them would fail here.
  EXPECT_EQ(page.title, "خۇش كەلدىڭىز");
  EXPECT_EQ(page.rows[0].tip, "تىل تاللاڭ");
  const auto& links = std::get<row_kind::ButtonsRow>(page.rows[1].kind).buttons;
  EXPECT_EQ(links[0].label, "شەخسىيەت سىياسىتى");
  EXPECT_EQ(links[1].label, "مۇلازىمەت شەرتلىرى");
  EXPECT_EQ(std::get<row_kind::ButtonBar>(page.rows[2].kind).buttons[0].label, "باشلاش");
}

// The navigation order of the ordinary pages. The count of eleven is used again as a literal in
// the order test below, so adding or removing a page means changing both.
const std::vector<std::string_view> kSectionIds = {"input",      "lang",     "voice", "translate",
                                                    "phrase",     "wordpacks", "appearance", "shortcut",
                                                    "sync",       "account",  "about"};

TEST(BuildPageModel, TheWelcomePageComesFirstExactlyWhileItIsToBeShown) {
  NullLogSink log;
  const PageModel shown = build_page_model(english(), PageData{.show_welcome = true}, log);
  // front() on an empty list is undefined, so the test has to stop here if nothing was built.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), welcome_page(english()));
  EXPECT_EQ(std::ranges::count(shown, std::string_view("welcome"), &SettingsPage::id), 1);

  const PageModel hidden = build_page_model(english(), PageData{.show_welcome = false}, log);
  EXPECT_EQ(std::ranges::count(hidden, std::string_view("welcome"), &SettingsPage::id), 0);
  // Clearing the flag removes the welcome page and nothing else.
  PageModel without = shown;
  without.erase(without.begin());
  EXPECT_EQ(hidden, without);
}

TEST(BuildPageModel, TheOrdinaryPagesFollowInNavigationOrder) {
  NullLogSink log;
  for (const bool welcome : {true, false}) {
    SCOPED_TRACE(welcome);
    const PageData data{.show_welcome = welcome};
    const PageModel pages = build_page_model(english(), data, log);
    std::vector<std::string_view> expected = kSectionIds;
    if (welcome) expected.insert(expected.begin(), "welcome");
    EXPECT_EQ(ids_of(pages), expected);
    const PageModel sections = build_settings_sections(english(), data, log);
    // With the welcome page there are twelve pages and end() - 11 skips it; without it the range
    // is the whole list. Both must equal what build_settings_sections returns for the same data.
    EXPECT_TRUE(std::ranges::equal(sections, PageModel(pages.end() - 11, pages.end())));
  }
}

TEST(BuildPageModel, TwoEqualBuildsGiveEqualDumps) {
  NullLogSink log;
  for (const bool welcome : {true, false}) {
    // Two flag values and three tables give six pairs of builds. Each pair is compared as models
    // and as dumps, so neither the build nor the dump may depend on anything that changes between
    // calls.
    for (const UiTables strings : {english(), rtl_over_english(), sparse_alone()}) {
      const PageModel first = build_page_model(strings, PageData{.show_welcome = welcome}, log);
      const PageModel second = build_page_model(strings, PageData{.show_welcome = welcome}, log);
      EXPECT_EQ(first, second);
      EXPECT_EQ(dump_page_model(first), dump_page_model(second));
    }
  }
  // A build over other texts is told apart.
  EXPECT_NE(dump_page_model(build_page_model(english(), PageData{.show_welcome = true}, log)),
            dump_page_model(build_page_model(sparse_alone(), PageData{.show_welcome = true}, log)));
}

SettingsPage page_with_id(std::string_view id) {
  SettingsPage page;
  page.id = id;
  // The title repeats the id so that a page can still be recognised by its title after an
  // insertion.
  page.title = std::string(id);
  return page;
}

PageModel pages_of(std::initializer_list<std::string_view> ids) {
  PageModel pages;
  for (const std::string_view id : ids) pages.push_back(page_with_id(id));
  return pages;
}

TEST(InsertBeforeAbout, BeforeTheFirstAboutElseLast) {
  struct Case {
    const char* name;
    PageModel pages;
    std::vector<std::string_view> expected;
  };
  // Ids are compared whole and with case, so "about2" and "About" do not count and the new page
  // goes last. For input, about, sync, about the first match is at index 1, so the new page takes
  // index 1 and both abouts stay behind it.
  const Case cases[] = {
      {"about last", pages_of({"input", "lang", "about"}), {"input", "lang", "offline_ai", "about"}},
      {"about in the middle", pages_of({"input", "about", "account"}), {"input", "offline_ai", "about", "account"}},
      {"about first", pages_of({"about", "input"}), {"offline_ai", "about", "input"}},
      {"two abouts: before the first", pages_of({"input", "about", "sync", "about"}),
       {"input", "offline_ai", "about", "sync", "about"}},
      {"no about", pages_of({"input", "lang", "account"}), {"input", "lang", "account", "offline_ai"}},
      {"an id that only starts like it", pages_of({"input", "about2", "About"}),
       {"input", "about2", "About", "offline_ai"}},
      {"an empty list", pages_of({}), {"offline_ai"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The insertion changes its list, and the cases are const, so each one works on a copy.
    PageModel pages = c.pages;
    insert_before_about(pages, page_with_id("offline_ai"));
    EXPECT_EQ(ids_of(pages), c.expected);
  }
}

TEST(InsertBeforeAbout, TheInsertedPageKeepsItsContents) {
  PageModel pages = pages_of({"input", "about"});
  SettingsPage offline = welcome_page(english());
  // Copied before the move below, after which the contents of the original can no longer be relied
  // on. The welcome page is used because it has rows, an icon and a title to lose.
  const SettingsPage copy = offline;
  insert_before_about(pages, std::move(offline));
  // Indexes 1 and 2 are read next, so the size has to be settled first.
  ASSERT_EQ(pages.size(), 3U);
  EXPECT_EQ(pages[1], copy);
  EXPECT_EQ(pages[2].title, "about");
}

}  // namespace
}  // namespace tavn::settings_model
