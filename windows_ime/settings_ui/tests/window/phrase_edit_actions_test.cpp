// SPDX-License-Identifier: Apache-2.0
// The phrase list changed from the window: the add and edit sheets' saves, the pin buttons and the
// moves, each written to phrases.tsv as it is at that moment; a refused value or a failed write
// keeps what was typed and the file's bytes; and the English-apps sheet's results.
#include "window/phrase_edit_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "focus_test_support.h"
#include "phrase/phrase_file.h"
#include "row_actions_fixture.h"
#include "window/focus_nav.h"
#include "window/navigation_targets.h"
#include "window/page_data_reload.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::SheetKind;
using testdata::read_file;
using testdata::write_file;

const std::string kHeader(kPhrasesFirstLine);
constexpr std::int64_t kNow = 1'700'000'000'123;
constexpr std::string_view kText = "ux.txt.phrase_text";
constexpr std::string_view kCode = "ux.txt.phrase_code";
constexpr std::string_view kEditText = "ux.txt.phrase_edit_text";
constexpr std::string_view kEditCode = "ux.txt.phrase_edit_code";

WallClock clock_at(std::int64_t ms) {
  return [ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); };
}

class PhraseEditActionsTest : public testing::RowActionsTest {
 protected:
  // English, and the list in the user's order, so that phrases move.
  void SetUp() override {
    RowActionsTest::SetUp();
    write_settings(R"({"ui_language": "en", "phrase_recent_first": false})");
  }
  fs::path file() const { return dir_ / "phrases.tsv"; }
  PhraseTable stored() const { return parse_phrases_text(read_file(file())).table; }
  // The state with phrases.tsv read into its page data.
  SettingsWindowState state_with_phrases() {
    SettingsWindowState state = make_state();
    reload_page_data(state);
    refresh_page(state);
    return state;
  }
  static std::vector<std::string> shown_ids(const SettingsWindowState& state) {
    std::vector<std::string> ids;
    for (const auto& phrase : state.page_data.phrases) ids.push_back(phrase.id);
    return ids;
  }
  // A native field that exists, for the checks of retiring.
  static void give_field(SettingsWindowState& state, std::string_view row_id) {
    state.text_fields = {testing::created_field(row_id, 0, WindowHandle{0x4242})};
    state.text_fields_to_destroy.clear();
  }
  static bool field_retired(const SettingsWindowState& state) {
    return state.text_fields.empty() && state.text_fields_to_destroy == std::vector<WindowHandle>{WindowHandle{0x4242}};
  }
  UiTables english() const { return ui_string_tables(UiLanguage::En); }
};

TEST_F(PhraseEditActionsTest, TheAddSheetsSaveWritesTheNewPhraseAndClosesTheSheet) {
  SettingsWindowState state = make_state();
  open_sheet(state, SheetKind::PhraseAdd);
  type(state, kText, "  Good morning ");
  type(state, kCode, "GM");
  run_row_action(state, RowAction(RowActionKind::AddPhrase));
  EXPECT_EQ(state.toast_text, "Saved");
  EXPECT_FALSE(state.active_sheet.has_value());
  const PhraseTable table = stored();
  ASSERT_EQ(table.size(), 1U);
  const PhraseEntry& added = table.begin()->second;
  EXPECT_TRUE(added.id.starts_with("p_")) << added.id;
  EXPECT_EQ(added.text, "Good morning");
  EXPECT_EQ(added.shortcut, "gm");
  EXPECT_EQ(added.sort_order, -1);
  EXPECT_GT(added.last_used, kNow) << "the system clock's now";
  EXPECT_EQ(shown_ids(state), std::vector<std::string>{added.id}) << "the page shows it";
}

TEST_F(PhraseEditActionsTest, ANewPhraseIsFirstAndMostRecentAndOnlyThenAreItsFieldsEmptied) {
  struct Case {
    const char* what;
    std::string file;  // empty: no phrases.tsv
    std::int64_t now;
    std::int64_t sort_order;
    std::int64_t last_used;
  };
  const Case cases[] = {
      {"no file", "", kNow, -1, kNow},
      {"no file, a clock before 1970", "", -5000, -1, 1},
      {"smallest 0", kHeader + "a\tA\t\t0\t0\t9\nb\tB\t\t3\t0\t0\n", kNow, -1, kNow},
      {"a use later than now", kHeader + "a\tA\t\t4\t0\t" + std::to_string(kNow + 7) + "\n", kNow, 3, kNow + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file());
    if (!c.file.empty()) write_file(file(), c.file);
    const std::size_t before = c.file.empty() ? 0 : stored().size();
    SettingsWindowState state = make_state();
    type(state, kText, "Thanks");
    type(state, kCode, "ty");
    give_field(state, kText);
    const Result<std::string> added = add_phrase(state, english(), clock_at(c.now));
    ASSERT_TRUE(added.has_value()) << added.error();
    EXPECT_EQ(*added, "Saved");
    const PhraseTable table = stored();
    ASSERT_EQ(table.size(), before + 1);
    const auto found = std::ranges::find_if(table, [](const auto& kv) { return kv.second.text == "Thanks"; });
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->second.sort_order, c.sort_order);
    EXPECT_EQ(found->second.last_used, c.last_used);
    EXPECT_EQ(shown_ids(state).front(), found->first) << "first in the list";
    EXPECT_FALSE(state.text_values.contains(kText));
    EXPECT_FALSE(state.text_values.contains(kCode));
    EXPECT_TRUE(field_retired(state));
  }
}

TEST_F(PhraseEditActionsTest, RefusedValuesOrAFailedWriteKeepTheTypedFieldsAndTheFile) {
  const std::string not_utf8 = kHeader + "a\tA\xFF\t\t0\t0\t0\n";
  const std::string good = kHeader + "a\tA\t\t0\t0\t0\n";
  struct Case {
    const char* what;
    std::string file;  // "/" makes phrases.tsv a folder
    std::string text;
    std::string code;
    std::string toast;  // the start of the toast
  };
  const std::string invalid = "Text is required; the abbreviation may only contain lowercase letters or digits";
  const Case cases[] = {
      {"an empty text", good, "   ", "ok", invalid},
      {"a hyphen in the abbreviation", good, "Thanks", "t-y", invalid},
      {"an abbreviation of 17 characters", good, "Thanks", "abcdefghijklmnopq", invalid},
      {"phrases.tsv is a folder", "/", "Thanks", "ty", std::string(kPhrasesWriteFailed)},
      {"phrases.tsv is not UTF-8", not_utf8, "Thanks", "ty",
       std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file());
    if (c.file == "/") {
      fs::create_directories(file());
      write_file(file() / "inside", "bytes");
    } else {
      write_file(file(), c.file);
    }
    SettingsWindowState state = make_state();
    open_sheet(state, SheetKind::PhraseAdd);
    type(state, kText, c.text);
    type(state, kCode, c.code);
    give_field(state, kText);
    run_row_action(state, RowAction(RowActionKind::AddPhrase));
    EXPECT_TRUE(state.toast_text.starts_with(c.toast)) << state.toast_text;
    if (c.file == not_utf8) {
      EXPECT_EQ(state.toast_text, c.toast);
    }
    EXPECT_TRUE(state.active_sheet.has_value()) << "the sheet stays open";
    EXPECT_EQ(state.text_values[std::string(kText)], c.text);
    EXPECT_EQ(state.text_values[std::string(kCode)], c.code);
    EXPECT_EQ(state.text_fields.size(), 1U) << "the native fields stay";
    if (c.file == "/") {
      EXPECT_EQ(read_file(file() / "inside"), "bytes");
    } else {
      EXPECT_EQ(read_file(file()), c.file) << "the file's bytes as they were";
    }
  }
}

TEST_F(PhraseEditActionsTest, TheEditSheetsSaveKeepsThePhrasesPlacePinAndLastUse) {
  write_file(file(), kHeader + "a\tOld\told\t7\t1\t1234\nb\tB\t\t1\t0\t0\n");
  SettingsWindowState state = state_with_phrases();
  open_phrase_editor(state, stored().at("a"));
  type(state, kEditText, " New text ");
  type(state, kEditCode, "NEW");
  give_field(state, kEditText);
  run_row_action(state, RowAction(RowActionKind::SavePhrase));
  EXPECT_EQ(state.toast_text, text(state, "msg.saved"));
  EXPECT_FALSE(state.active_sheet.has_value());
  EXPECT_FALSE(state.edited_phrase_id.has_value());
  EXPECT_EQ(read_file(file()), kHeader + "b\tB\t\t1\t0\t0\na\tNew text\tnew\t7\t1\t1234\n");
}

TEST_F(PhraseEditActionsTest, CancellingTheEditForgetsItsPhraseAndTextsAndWritesNothing) {
  const std::string bytes = kHeader + "a\tOld\told\t7\t1\t1234\n";
  write_file(file(), bytes);
  SettingsWindowState state = state_with_phrases();
  open_phrase_editor(state, stored().at("a"));
  type(state, kEditText, "Typed");
  give_field(state, kEditText);
  run_row_action(state, RowAction(RowActionKind::CancelPhraseEdit));
  EXPECT_FALSE(state.edited_phrase_id.has_value());
  EXPECT_FALSE(state.text_values.contains(kEditText));
  EXPECT_FALSE(state.text_values.contains(kEditCode));
  EXPECT_TRUE(field_retired(state));
  EXPECT_EQ(read_file(file()), bytes);
  // A Save after the cancel has no phrase to save.
  run_row_action(state, RowAction(RowActionKind::SavePhrase));
  EXPECT_EQ(state.toast_text, text(state, "msg.phrase_not_found"));
  EXPECT_EQ(read_file(file()), bytes);
}

TEST_F(PhraseEditActionsTest, AnEditWithoutAPhraseOrWithRefusedValuesStaysOpen) {
  const std::string bytes = kHeader + "a\tOld\told\t7\t1\t1234\n";
  write_file(file(), bytes);
  SettingsWindowState state = make_state();
  EXPECT_EQ(save_edited_phrase(state, english()), fail("Phrase not found"));

  struct Case {
    const char* what;
    const char* id;
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {"a phrase no longer in the file", "gone", "Fine", "ok"},
      {"an empty text", "a", "  ", "ok"},
      {"a refused abbreviation", "a", "Fine", "o k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.edited_phrase_id = c.id;
    type(state, kEditText, c.text);
    type(state, kEditCode, c.code);
    EXPECT_EQ(save_edited_phrase(state, english()),
              fail("Text is required; the abbreviation may only contain lowercase letters or digits"));
    EXPECT_EQ(state.edited_phrase_id, std::optional<std::string>(c.id));
    EXPECT_EQ(state.text_values[std::string(kEditText)], c.text);
    EXPECT_EQ(read_file(file()), bytes);
  }
}

TEST_F(PhraseEditActionsTest, AFailedEditWriteKeepsTheEditAndItsTexts) {
  const std::string not_utf8 = kHeader + "a\tOld\xFF\told\t7\t1\t1234\n";
  write_file(file(), not_utf8);
  SettingsWindowState state = make_state();
  state.edited_phrase_id = "a";
  type(state, kEditText, "New");
  type(state, kEditCode, "new");
  give_field(state, kEditText);
  EXPECT_EQ(save_edited_phrase(state, english()),
            fail(std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8)));
  EXPECT_EQ(state.edited_phrase_id, std::optional<std::string>("a"));
  EXPECT_EQ(state.text_values[std::string(kEditText)], "New");
  EXPECT_EQ(state.text_values[std::string(kEditCode)], "new");
  EXPECT_EQ(state.text_fields.size(), 1U);
  EXPECT_EQ(read_file(file()), not_utf8);
}

TEST_F(PhraseEditActionsTest, ThePinButtonFlipsThePhraseOfItsRow) {
  write_file(file(), kHeader + "a\tA\t\t0\t0\t0\nb\tB\t\t1\t1\t0\n");
  SettingsWindowState state = state_with_phrases();
  ASSERT_EQ(shown_ids(state), (std::vector<std::string>{"b", "a"}));
  run_row_action(state, RowAction::at(RowActionKind::TogglePhrasePin, 1));
  EXPECT_EQ(state.toast_text, text(state, "msg.saved"));
  EXPECT_TRUE(stored().at("a").pinned);
  EXPECT_EQ(shown_ids(state), (std::vector<std::string>{"a", "b"})) << "the page follows";
  run_row_action(state, RowAction::at(RowActionKind::TogglePhrasePin, 0));
  EXPECT_FALSE(stored().at("a").pinned);

  const std::string bytes = read_file(file());
  state.toast_text = testing::kUntouched;
  run_row_action(state, RowAction::at(RowActionKind::TogglePhrasePin, 5));
  state.page_data.phrases[0].id = "gone";
  run_row_action(state, RowAction::at(RowActionKind::TogglePhrasePin, 0));
  EXPECT_EQ(state.toast_text, testing::kUntouched) << "past the rows, or a phrase no longer there";
  EXPECT_EQ(read_file(file()), bytes);

  const std::string not_utf8 = kHeader + "a\tA\xFF\t\t0\t0\t0\n";
  write_file(file(), not_utf8);
  state.page_data.phrases[0].id = "a";
  run_row_action(state, RowAction::at(RowActionKind::TogglePhrasePin, 0));
  EXPECT_EQ(state.toast_text, std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8));
  EXPECT_EQ(read_file(file()), not_utf8);
}

TEST_F(PhraseEditActionsTest, TheSecondOfThreeMovedAfterTheThird) {
  write_file(file(), kHeader + "x\tFirst\t\t4\t0\t0\ny\tSecond\t\t8\t0\t0\nz\tThird\t\t9\t0\t0\n");
  SettingsWindowState state = state_with_phrases();
  EXPECT_EQ(move_phrase(state, "y", "z", true), Result<std::string>(text(state, "msg.saved")));
  EXPECT_EQ(read_file(file()), kHeader + "x\tFirst\t\t0\t0\t0\nz\tThird\t\t1\t0\t0\ny\tSecond\t\t2\t0\t0\n");
  EXPECT_EQ(shown_ids(state), (std::vector<std::string>{"x", "z", "y"}));
}

TEST_F(PhraseEditActionsTest, AMoveThatCannotBeMadeWritesAndShowsNothing) {
  const std::string bytes = kHeader + "p\tPinned\t\t0\t1\t0\nx\tFirst\t\t1\t0\t0\ny\tSecond\t\t2\t0\t0\n";
  const std::string not_utf8 = kHeader + "x\tFirst\xFF\t\t1\t0\t0\ny\tSecond\t\t2\t0\t0\n";
  struct Case {
    const char* what;
    std::string file;
    bool recent_first;
    const char* source;
    const char* target;
    Result<std::string> result;
  };
  const Case cases[] = {
      {"pinned onto unpinned", bytes, false, "p", "x", std::string()},
      {"ordered by use", bytes, true, "y", "x", std::string()},
      {"onto itself", bytes, false, "x", "x", std::string()},
      {"phrases.tsv not UTF-8", not_utf8, false, "y", "x",
       fail(std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file(), c.file);
    SettingsWindowState state = make_state();
    state.settings.phrase_recent_first = c.recent_first;
    state.toast_text = testing::kUntouched;
    EXPECT_EQ(move_phrase(state, c.source, c.target, false), c.result);
    EXPECT_EQ(read_file(file()), c.file);
    EXPECT_EQ(state.toast_text, testing::kUntouched);
  }
}

TEST_F(PhraseEditActionsTest, AKeyStepOnTheHandleMovesThePhraseAndTheFocusFollowsIt) {
  write_settings(R"({"ui_language": "en", "phrase_recent_first": false, "onboarding_done": true})");
  write_file(file(), kHeader + "p\tPinned\t\t0\t1\t0\nx\tFirst\t\t1\t0\t0\ny\tSecond\t\t2\t0\t0\nz\tThird\t\t3\t0\t0\n");
  SettingsWindowState state = state_with_phrases();
  ASSERT_LT(testing::page_position(state.page_models, "phrase"), state.page_models.size());
  use_pages(state, state.page_models, "phrase");
  ASSERT_EQ(shown_ids(state), (std::vector<std::string>{"p", "x", "y", "z"}));
  // The handle of the row that shows the phrase at that index.
  const auto handle_of = [&state](std::uint64_t phrase) {
    const auto& rows = state.page_models[state.current_page].rows;
    for (const FocusTarget& t : focus_targets(state)) {
      if (t.item && t.item->kind == settings_layout::HitKind::GripHit && rows[t.item->row].reorder_index == phrase) {
        return t.id;
      }
    }
    ADD_FAILURE() << "no handle for phrase " << phrase;
    return std::string();
  };
  state.focused_item_id = handle_of(1);
  EXPECT_TRUE(handle_nav_key(state, NavKey::Down, testing::kMainWindow, testing::kMainWindow, false).handled);
  EXPECT_EQ(shown_ids(state), (std::vector<std::string>{"p", "y", "x", "z"}));
  EXPECT_EQ(stored().at("x").sort_order, 2);
  EXPECT_EQ(state.focused_item_id, handle_of(2)) << "the focus on the moved phrase's handle";
  EXPECT_EQ(state.toast_text, "") << "a move shows no toast";

  EXPECT_TRUE(handle_nav_key(state, NavKey::Up, testing::kMainWindow, testing::kMainWindow, false).handled);
  EXPECT_EQ(shown_ids(state), (std::vector<std::string>{"p", "x", "y", "z"}));
  EXPECT_EQ(state.focused_item_id, handle_of(1));
  // Up again: onto the pinned phrase, which it may not pass.
  const std::string bytes = read_file(file());
  EXPECT_TRUE(handle_nav_key(state, NavKey::Up, testing::kMainWindow, testing::kMainWindow, false).handled);
  EXPECT_EQ(read_file(file()), bytes);
  EXPECT_EQ(state.focused_item_id, handle_of(1));
}

TEST_F(PhraseEditActionsTest, TheEnglishAppsSheetEndsWithItsFieldEmptied) {
  SettingsWindowState state = make_state();
  type(state, "ux.txt.app_name", " Notes.EXE ");
  give_field(state, "ux.txt.app_name");
  run_row_action(state, RowAction(RowActionKind::AddEnglishApp));
  EXPECT_EQ(state.toast_text, text(state, "msg.saved"));
  EXPECT_FALSE(state.text_values.contains("ux.txt.app_name"));
  EXPECT_TRUE(field_retired(state));

  type(state, "ux.txt.app_name", "notes.exe");
  give_field(state, "ux.txt.app_name");
  run_row_action(state, RowAction(RowActionKind::RemoveEnglishAppByName));
  EXPECT_EQ(state.toast_text, text(state, "msg.cleared"));
  EXPECT_EQ(app_removed_message(english()), Result<std::string>("Cleared"));
  EXPECT_EQ(state.text_values["ux.txt.app_name"], "notes.exe") << "a removal leaves the field";
}

}  // namespace
}  // namespace tavn::settings_window
