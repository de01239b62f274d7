// SPDX-License-Identifier: Apache-2.0
// The typing page: its 26 rows with their kinds, cards and texts, the two sheet buttons, and a
// catalog that lacks texts.
#include "model/input_page.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "log/log_sink.h"
#include "model/sections.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::no_tables;
using testing::real_english;
using testing::options_of;
using testing::row_ids_of;
using testing::row_kinds_of;
using testing::texts_of;

// Builds the typing page and checks its rows by position against the full English catalog, a small
// hand-made table, a copy with the game-mode texts removed, and no tables. This list fixes the
// order on which the numeric indexes below rest, so moving a row means updating them too. Case
// tables count rows from one, direct uses of page.rows from zero. The last test ties the page
// built alone to the first page of the whole settings model.
const std::vector<std::string_view> kRowIds = {
    "learning_enabled",   "incognito",          "emoji_suggest",
    "zh_mixed_english",   "recall.typo_correction", "recall.morph",
    "recall.abbrev",      "recall.translit_fuzzy",  "recall.num_assoc",
    "phrase_in_complete", "space_select_mode",  "double_space_period",
    "symbol_autoconvert", "auto_numbering",     "pair_complete",
    "latin_switch_commits_composing", "game_mode", "group.english_apps",
    "input.fuzzy",        "zh_slash_comma",     "zh_space_latin",
    "zh_space_digit",     "zh_fullwidth_ascii", "auto_space_mixed",
    "offline_mode",       "ux.txt.tryout"};

TEST(InputSection, TwentySixRowsInOrderWithTheirKindsAndCards) {
  const SettingsPage page = build_input_section(real_english());
  EXPECT_EQ(page.id, "input");
  EXPECT_EQ(page.icon, IconKind::Keyboard);
  EXPECT_EQ(page.title, "Typing");
  EXPECT_EQ(row_ids_of(page), kRowIds);
  // Starts with 26 toggles and overwrites the four exceptions, so an added row fails by length and
  // a changed kind by position.
  std::vector<RowKindId> kinds(26, RowKindId::Toggle);
  kinds[10] = RowKindId::Dropdown;
  kinds[17] = RowKindId::ButtonsRow;
  kinds[18] = RowKindId::ButtonsRow;
  kinds[25] = RowKindId::TryOut;
  EXPECT_EQ(row_kinds_of(page), kinds);
  // Positions count from one, and the first card is not listed because row 1 carries no group
  // start. Row 5 is recall.typo_correction and row 26 the try-out field.
  EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{5, 11, 20, 25, 26}));
}

TEST(InputSection, OnlyTheTryOutRowHasAnIconAndNoRowIsDisabledOrClickable) {
  const SettingsPage page = build_input_section(real_english());
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& row = page.rows[i];
    SCOPED_TRACE(std::string(row.id));
    EXPECT_TRUE(row.enabled);
    EXPECT_FALSE(row.action.has_value());
    // Comparing optionals checks both sides: the last row must have exactly this icon, and the
    // others must have none.
    EXPECT_EQ(row.icon, i == 25 ? std::optional(IconKind::AiLetters) : std::nullopt);
  }
  EXPECT_EQ(page.rows[25].label, "Try typing here");
  EXPECT_EQ(page.rows[25].hint, "Click here and start typing…");
}

TEST(InputSection, RowTextsComeFromTheirIds) {
  const SettingsPage page = build_input_section(real_english());
  struct Case {
    std::size_t row;
    const char* label;
    const char* tip;
  };
  // An empty tip is an expectation as well: a tip the catalog lacks stays empty, whereas a missing
  // label would show its key.
  const Case cases[] = {
      {1, "Personalized learning", ""},
      {2, "Incognito typing", "Nothing you type is saved"},
      {5, "Typo Tolerance", ""},
      {11, "Spacebar selects candidate", ""},
      {12, "Double-space for period", "Pressing Space twice replaces the trailing space with a sentence-ending mark"},
      {17, "Game Mode (bypass in fullscreen apps)", ""},
      {18, "Default to English in chosen apps",
       "Chosen apps start in English — handy for terminals, remote desktops and games"},
      {19, "Fuzzy Pinyin", ""},
      {20, "Type 、 with the / key in Chinese", ""},
      {25, "Offline Mode", "Turn off all online features"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(page.rows[c.row - 1].label, c.label);
    EXPECT_EQ(page.rows[c.row - 1].tip, c.tip);
  }
  EXPECT_EQ(options_of(page.rows[10]), (std::vector<std::string>{"Smart", "On", "Off"}));
}

TEST(InputSection, TheListRowsEachOpenTheirSheetWithOneButton) {
  const SettingsPage page = build_input_section(real_english());
  struct Case {
    std::size_t row;
    std::string_view id;
    RowButton button;
  };
  const Case cases[] = {
      {18, "group.english_apps", {"Manage…", RowAction::open_sheet(SheetKind::EnglishApps), true}},
      {19, "input.fuzzy", {"Set Up…", RowAction::open_sheet(SheetKind::FuzzyPinyin), true}},
  };
  for (const Case& c : cases) {
    const PageRow& row = page.rows[c.row - 1];
    SCOPED_TRACE(std::string(c.id));
    EXPECT_EQ(row.id, c.id);
    // std::get throws when the row holds another kind, so the kind is asserted first.
    ASSERT_EQ(kind_id(row.kind), RowKindId::ButtonsRow);
    EXPECT_FALSE(std::get<row_kind::ButtonsRow>(row.kind).with_switch);
    // Comparing with a list of one button also rejects an extra button.
    EXPECT_EQ(buttons_of(row), std::vector<RowButton>{c.button});
  }
}

TEST(InputSection, TheFuzzyRowIsTheMaskRowsTextsUnderItsOwnId) {
  // The table holds a text under the row's own id as a trap: a lookup through item.input.fuzzy
  // would show "never shown".
  UiStringTable table = parse_ui_string_table("en", R"({
    "item.zh_fuzzy_mask": "Fuzzy",
    "item.zh_fuzzy_mask.sub": "zh z",
    "item.zh_fuzzy_mask.tip": "Pairs of sounds",
    "item.zh_fuzzy_mask.hint": "pick pairs",
    "item.input.fuzzy": "never shown"
  })");
  const SettingsPage page = build_input_section({&table, nullptr});
  const PageRow& fuzzy = page.rows[18];
  EXPECT_EQ(fuzzy.id, "input.fuzzy");
  EXPECT_EQ(texts_of(fuzzy), (std::array<std::string, 4>{"Fuzzy", "zh z", "Pairs of sounds", "pick pairs"}));
  EXPECT_EQ(*buttons_of(fuzzy).at(0).action.sheet(), SheetKind::FuzzyPinyin);
}

TEST(InputSection, AMissingGameModeTextShowsItsKeyAndTheRowStays) {
  // This is a copy, so the erasures below touch only this test's table.
  UiStringTable without = load_ui_string_tables().at("en");
  // erase returns the number of entries removed. Requiring 1 proves the label was in the catalog
  // under this key; otherwise the test could pass without having removed anything.
  ASSERT_EQ(without.entries.erase("item.game_mode"), 1U);
  // The counts are not checked here, since these texts are optional and the catalog need not hold
  // them.
  for (const char* optional : {"item.game_mode.sub", "item.game_mode.tip", "item.game_mode.hint"}) {
    without.entries.erase(optional);
  }
  // With no default table behind it, the erased label has nowhere to come from but its key.
  const SettingsPage page = build_input_section({&without, nullptr});
  ASSERT_EQ(page.rows.size(), 26U);
  const PageRow& game = page.rows[16];
  EXPECT_EQ(game.id, "game_mode");
  EXPECT_EQ(texts_of(game), (std::array<std::string, 4>{"item.game_mode", "", "", ""}));
  EXPECT_TRUE(game.enabled);
  // Its neighbours keep their texts.
  EXPECT_EQ(page.rows[15].label, "Keep what you're spelling when switching to English");
}

TEST(InputSection, AnEmptyCatalogShowsKeysOnLabelsOptionsAndButtons) {
  const SettingsPage page = build_input_section(no_tables());
  EXPECT_EQ(page.title, "sec.input");
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    // Row index 18 is the exception, as its texts belong to zh_fuzzy_mask. Elsewhere the key is
    // "item." plus the full row id, which gives item.group.english_apps for row index 17.
    const std::string_view text_id = i == 18 ? std::string_view("zh_fuzzy_mask") : page.rows[i].id;
    EXPECT_EQ(page.rows[i].label, "item." + std::string(text_id));
  }
  // The option keys use space_select, without the _mode ending of the row id, so they cannot be
  // formed from the id alone.
  EXPECT_EQ(options_of(page.rows[10]), (std::vector<std::string>{"choice.space_select.auto", "choice.space_select.on",
                                                                  "choice.space_select.off"}));
  EXPECT_EQ(buttons_of(page.rows[17]).at(0).label, "row.manage");
  EXPECT_EQ(buttons_of(page.rows[18]).at(0).label, "row.set_up");
}

TEST(InputSection, EveryRowIsThereWhateverTheInputLanguageAndTwoBuildsAreEqual) {
  NullLogSink log;
  const UiTables strings = real_english();
  const SettingsPage alone = build_input_section(strings);
  EXPECT_EQ(build_input_section(strings), alone);
  // The empty optional stands for no input language. Whole pages are compared, so a row hidden,
  // disabled or reworded for one language would fail.
  for (const std::optional<Language> language : {std::optional<Language>(), std::optional(Language::Zh),
                                                  std::optional(Language::Mvf), std::optional(Language::MnCyrl),
                                                  std::optional(Language::Bo), std::optional(Language::Latin)}) {
    const PageModel pages = build_settings_sections(strings, PageData{.input_language = language}, log);
    EXPECT_EQ(pages.front(), alone);
  }
}

}  // namespace
}  // namespace tavn::settings_model
