// SPDX-License-Identifier: Apache-2.0
// The shortcut page: nineteen rows in a fixed order, hot-key rows that name the settings record's
// entries, and fixed keys printed alike in every interface language.
#include "model/shortcut_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"
#include "shell/row_values.h"
#include "shortcut/shortcut.h"

namespace tavn::settings_model {
namespace {

using testing::group_starts_of;
using testing::options_of;
using testing::real_english;
using testing::row_ids_of;
using testing::row_kinds_of;

// A hot-key row's id is this prefix followed by an action name from kShortcutActions, so dropping
// four characters from "key.emoji" leaves "emoji", the name to look up.
constexpr std::string_view kHotKeyPrefix = "key.";

// Each record sets fields the shortcut page has to ignore. The test below expects the same page
// for all five, even where the voice text says "Off" or offline mode is on. The names are only
// trace labels for failures.
std::vector<std::pair<const char*, PageData>> assorted_page_data() {
  return {
      {"defaults", PageData{}},
      {"offline", PageData{.offline_mode = true}},
      {"voice key loaded", PageData{.voice_shortcut_text = "Off"}},
      {"phrases and clipboard",
       PageData{.phrase_recent_first = true, .phrase_tab_clipboard = true, .phrases = {{"a", "b", true}},
                .clipboard_entries = {{"c", false}}}},
      {"signed in", PageData{.account = AccountSummary{"x", "y"}, .signin_expired = true}},
  };
}

// Each page is checked twice over: by separate lists, whose failures name the differing id or
// kind, and by equality with a page built from default data, which also catches differences in
// fields the lists do not look at.
TEST(ShortcutPage, NineteenRowsInOrderWhateverThePageData) {
  // The order matters beyond this test. Later tests pick rows by zero-based position (0, 6, 12, 14
  // to 18), so a row inserted or moved here shifts those numbers as well.
  const std::vector<std::string_view> ids = {
      "latin_switch_key", "key.toggle_lang", "win_switch_hud", "key.zh_trad", "key.fullwidth",
      "key.punct", "zh_punct_ctrl_period", "key.ai", "key.translate", "key.phrases",
      "key.clipboard", "key.voice", "key.emoji", "key.ocr", "shortcut.paging.minus_equals",
      "shortcut.paging.page_keys", "win_page_punct", "shortcut.paging.expand", "shortcut.hint.datetime"};
  using K = RowKindId;
  // This list runs parallel to ids. Positions 6 and 16 are ToggleKeys, rows that combine a switch
  // with printed keys, and the eleven Shortcut entries fall exactly on the ids that start with
  // "key.".
  const std::vector<RowKindId> kinds = {
      K::Dropdown, K::Shortcut, K::Toggle,   K::Shortcut,   K::Shortcut, K::Shortcut,  K::ToggleKeys,
      K::Shortcut, K::Shortcut, K::Shortcut, K::Shortcut,   K::Shortcut, K::Shortcut,  K::Shortcut,
      K::KeyCaps,  K::KeyCaps,  K::ToggleKeys, K::KeyCaps, K::KeyCaps};
  const SettingsPage reference = build_shortcut_page(real_english(), PageData{});
  for (const auto& [name, data] : assorted_page_data()) {
    SCOPED_TRACE(name);
    const SettingsPage page = build_shortcut_page(real_english(), data);
    EXPECT_EQ(page.id, "shortcut");
    EXPECT_EQ(page.icon, IconKind::Bolt);
    EXPECT_EQ(page.title, "Shortcuts");
    EXPECT_EQ(row_ids_of(page), ids);
    EXPECT_EQ(row_kinds_of(page), kinds);
    EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{4, 8, 10, 15}));
    EXPECT_EQ(page, reference);
    // No row is greyed out, even in offline mode, and no row as a whole carries an action or can
    // be reordered.
    for (const PageRow& row : page.rows) {
      EXPECT_TRUE(row.enabled) << row.id;
      EXPECT_FALSE(row.action.has_value()) << row.id;
      EXPECT_FALSE(row.reorder.has_value()) << row.id;
    }
  }
}

// The texts come from the real English catalog, so a changed wording there has to be repeated
// here. Labels are gathered into one list so that a failure shows the whole page rather than a
// single row.
TEST(ShortcutPage, LabelsTipsAndTheEnglishModeChoices) {
  const SettingsPage page = build_shortcut_page(real_english(), PageData{});
  std::vector<std::string> labels;
  for (const PageRow& row : page.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"English mode",
                                              "Native / English toggle",
                                              "Show a hint when switching",
                                              "Simplified / Traditional Chinese",
                                              "Full-width / half-width",
                                              "Chinese / English punctuation",
                                              "Ctrl+. toggles Chinese/English punctuation",
                                              "AI Toolbox",
                                              "Translate",
                                              "Phrase panel",
                                              "Clipboard History",
                                              "Voice input",
                                              "Emoji / Kaomoji",
                                              "Screenshot text recognition",
                                              "Minus / Equals",
                                              "Page Up / Page Down",
                                              "Comma / period turn pages",
                                              "Expand / Collapse All Candidates",
                                              "Quick date / time / weekday"}));
  EXPECT_EQ(page.rows[0].tip, "Switch between the current script and English");
  EXPECT_EQ(page.rows[18].tip, "Type rq, sj or xq in Chinese");
  EXPECT_EQ(options_of(page.rows[0]), (std::vector<std::string>{"Shift tap", "Ctrl+Space", "Off"}));
}

// The window reads a hot-key row's text from the settings record by the row's id, so each id must
// name one entry of the record, every entry must have its row, and the emoji row (labelled after
// another key) must still show the emoji entry.
TEST(ShortcutPage, EveryHotKeyRowShowsItsOwnEntryOfTheRecord) {
  Settings settings;
  // The emoji entry gets a value of its own because a row that read some other entry might
  // otherwise show the same text and go unnoticed. The ocr entry is switched off so that a hot key
  // without a combination is covered too.
  settings.shortcuts.emoji = Shortcut{'K', kShortcutAlt};
  settings.shortcuts.ocr = Shortcut::off();
  const SettingsPage page = build_shortcut_page(real_english(), PageData{});
  // A multiset keeps duplicates. If two rows both named "emoji", a set would merge them, while
  // here the extra entry makes the final comparison fail.
  std::multiset<std::string_view> named;
  for (const PageRow& row : page.rows) {
    // Rows are picked by kind rather than by id, so a hot-key row whose id lacks the prefix is not
    // skipped but reaches the assertion below.
    if (kind_id(row.kind) != RowKindId::Shortcut) continue;
    SCOPED_TRACE(std::string(row.id));
    // This has to hold before the prefix is cut off. It also guarantees that the id is at least as
    // long as the prefix, so substr cannot throw.
    ASSERT_TRUE(row.id.starts_with(kHotKeyPrefix));
    const std::string_view action = row.id.substr(kHotKeyPrefix.size());
    named.insert(action);
    // The index found by name is then used to read settings.shortcuts, so kShortcutActions and the
    // record's entries must keep the same order. An index equal to the size means no name matched,
    // and the assertion stops the test before at() is called with it.
    std::size_t index = 0;
    while (index < kShortcutActions.size() && kShortcutActions[index] != action) ++index;
    ASSERT_LT(index, kShortcutActions.size());
    EXPECT_EQ(settings_shell::settings_row_value(settings, row.id),
              RowValue::text(shortcut_text(settings.shortcuts.at(index))));
  }
  // Equality works in both directions: it fails for an action without a row as well as for a row
  // that appears twice.
  EXPECT_EQ(named, std::multiset<std::string_view>(kShortcutActions.begin(), kShortcutActions.end()));

  const PageRow& emoji = page.rows[12];
  EXPECT_EQ(emoji.label, "Emoji / Kaomoji");
  EXPECT_EQ(settings_shell::settings_row_value(settings, emoji.id), RowValue::text("Alt+K"));
}

// Two row kinds carry printed keys and both are read here. A row of another kind yields an empty
// list, which fails against the expected keys if one of the listed rows changes its kind.
std::vector<std::string> fixed_keys_of(const PageRow& row) {
  if (const auto* caps = std::get_if<row_kind::KeyCaps>(&row.kind)) return caps->keys;
  if (const auto* keys = std::get_if<row_kind::ToggleKeys>(&row.kind)) return keys->keys;
  return {};
}

TEST(ShortcutPage, FixedKeysArePrintedAlikeInEveryInterfaceLanguage) {
  // The first number is a zero-based position in page.rows, so 17 is the expand row and 18 the
  // date and time hint. The middle key at 17 is the down arrow character.
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected = {
      {6, {"Ctrl+."}},
      {14, {"-", "="}},
      {15, {"PgUp", "PgDn"}},
      {16, {",", "."}},
      {17, {"Tab", "\u2193", "Esc"}},
      {18, {"rq", "sj", "xq"}},
  };
  for (const UiLanguage language :
       {UiLanguage::Zh, UiLanguage::En, UiLanguage::Bo, UiLanguage::MnCyrl, UiLanguage::Ug, UiLanguage::KkArab}) {
    SCOPED_TRACE(static_cast<int>(language));
    const SettingsPage page = build_shortcut_page(ui_string_tables(language), PageData{});
    // The size is asserted first because the loop below indexes the rows directly, up to position
    // 18.
    ASSERT_EQ(page.rows.size(), 19U);
    for (const auto& [position, keys] : expected) EXPECT_EQ(fixed_keys_of(page.rows[position]), keys) << position;
  }
  // Over no catalog at all, too: the keys are no catalog texts.
  const SettingsPage bare = build_shortcut_page(testing::no_tables(), PageData{});
  for (const auto& [position, keys] : expected) EXPECT_EQ(fixed_keys_of(bare.rows[position]), keys) << position;
}

}  // namespace
}  // namespace tavn::settings_model
