// SPDX-License-Identifier: Apache-2.0
// The navigation keys on the window state: Tab along the focus list both ways with wrapping, from a
// text field too; the tip a Tab shows and the next Tab hides; the arrows on a slider and on a
// phrase's drag handle; and the keys that are not the navigation's and go on to the procedure.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "focus_test_support.h"
#include "log/log_sink.h"
#include "settings/settings_file.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_model::PageRow;
using testing::created_field;
using testing::FocusStateTest;
using testing::kMainWindow;

PageRow row_of(std::string_view id, settings_model::RowKind kind, std::string tip = "") {
  PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = "Row";
  row.tip = std::move(tip);
  return row;
}

constexpr WindowHandle kDeviceField{0x2001};
constexpr WindowHandle kPhraseField{0x2002};

// Two pages; the second holds a field, a switch with a tip, a second field and a switch.
class TabKey : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    settings_model::SettingsPage page;
    page.id = "form";
    page.title = "Form";
    page.rows = {row_of("ux.txt.device_name", kinds::TextField{}), row_of("key_sound", kinds::Toggle{}, "A tip"),
                 row_of("ux.txt.phrase_text", kinds::TextField{}), row_of("status_bar", kinds::Toggle{})};
    state_.text_fields = {created_field("ux.txt.device_name", 0, kDeviceField),
                          created_field("ux.txt.phrase_text", 2, kPhraseField)};
    show_pages({testing::plain_page("input", "Input", 0), std::move(page)}, 1);
    ids_ = testing::focus_ids(state_);
    const std::vector<std::string> expected = {"section.input", "section.form",       "ux.txt.device_name",
                                               "tip.key_sound", "key_sound",          "ux.txt.phrase_text",
                                               "status_bar"};
    ASSERT_EQ(ids_, expected);
  }
  std::vector<std::string> ids_;
};

TEST_F(TabKey, WrapsBothWaysAndStartsAtAnEndWithoutAFocus) {
  struct Case {
    const char* what;
    std::optional<std::string> focused;
    bool shift;
    std::string next;
  };
  const Case cases[] = {
      {"no focus: the first", std::nullopt, false, "section.input"},
      {"no focus, Shift: the last", std::nullopt, true, "status_bar"},
      {"a focus that names nothing: the first", "gone.row", false, "section.input"},
      {"the last: the first", "status_bar", false, "section.input"},
      {"the first, Shift: the last", "section.input", true, "status_bar"},
      {"the next", "section.form", false, "ux.txt.device_name"},
      {"the one before", "key_sound", true, "tip.key_sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.focused_item_id = c.focused;
    state_.focus_ring_visible = false;
    const NavOutcome outcome = press(NavKey::Tab, c.shift);
    EXPECT_TRUE(outcome.handled);
    EXPECT_FALSE(outcome.run_actions) << "Tab only moves the focus";
    EXPECT_EQ(state_.focused_item_id, c.next);
    EXPECT_TRUE(state_.focus_ring_visible);
  }
}

TEST_F(TabKey, FromAFieldTheNextEntryTakesTheWin32FocusAndOnlyAFieldKeepsIt) {
  state_.focused_item_id = "status_bar";  // the field's own entry is found by its window
  NavOutcome outcome = press(NavKey::Tab, false, kDeviceField);
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(state_.focused_item_id, "tip.key_sound");
  EXPECT_EQ(outcome.focus_window, kMainWindow) << "the tip is drawn by the main window";

  outcome = press(NavKey::Tab, false, kPhraseField);
  EXPECT_EQ(state_.focused_item_id, "status_bar");
  EXPECT_EQ(outcome.focus_window, kMainWindow);

  state_.focused_item_id = "key_sound";
  outcome = press(NavKey::Tab);
  EXPECT_EQ(state_.focused_item_id, "ux.txt.phrase_text");
  EXPECT_EQ(outcome.focus_window, kPhraseField) << "a field takes the focus itself";

  outcome = press(NavKey::Tab, true, kPhraseField);
  EXPECT_EQ(state_.focused_item_id, "key_sound");
  EXPECT_EQ(outcome.focus_window, kMainWindow);

  EXPECT_FALSE(press(NavKey::Tab, false, WindowHandle{0x2FFF}).handled) << "a window that is no field of the list";
}

TEST_F(TabKey, ATabOntoATipShowsItAndTheNextTabHidesIt) {
  state_.focused_item_id = "ux.txt.device_name";
  (void)press(NavKey::Tab);
  EXPECT_EQ(state_.focused_item_id, "tip.key_sound");
  EXPECT_EQ(state_.shown_tip, (ShownTip{1, TipMode::keyboard}));
  (void)press(NavKey::Tab);
  EXPECT_EQ(state_.focused_item_id, "key_sound");
  EXPECT_EQ(state_.shown_tip.mode, TipMode::none);

  // A tip the pointer showed stays: it goes when the pointer leaves it.
  state_.shown_tip = ShownTip{1, TipMode::pointer};
  (void)press(NavKey::Tab);
  EXPECT_EQ(state_.shown_tip, (ShownTip{1, TipMode::pointer}));
}

TEST_F(TabKey, KeysThatAreNotHandled) {
  struct Case {
    const char* what;
    std::optional<std::string> focused;
    NavKey key;
    WindowHandle to;
  };
  const Case cases[] = {
      {"Enter on a tip", "tip.key_sound", NavKey::Enter, kMainWindow},
      {"Space on a tip", "tip.key_sound", NavKey::Space, kMainWindow},
      {"Enter in a field", std::nullopt, NavKey::Enter, kDeviceField},
      {"an arrow in a field", std::nullopt, NavKey::Down, kDeviceField},
      {"an arrow on a tip", "tip.key_sound", NavKey::Down, kMainWindow},
      {"an arrow on a switch", "key_sound", NavKey::Right, kMainWindow},
      {"Enter without a focus", std::nullopt, NavKey::Enter, kMainWindow},
      {"an arrow on a focus that names nothing", "gone.row", NavKey::Up, kMainWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.focused_item_id = c.focused;
    const NavOutcome outcome = press(c.key, false, c.to);
    EXPECT_FALSE(outcome.handled);
    EXPECT_FALSE(outcome.run_actions);
    EXPECT_EQ(state_.focused_item_id, c.focused);
  }
}

TEST_F(TabKey, OnlyTheMovingKeysShowTheRing) {
  state_.focused_item_id = "tip.key_sound";
  (void)press(NavKey::Enter);
  (void)press(NavKey::Space);
  EXPECT_FALSE(state_.focus_ring_visible);
  (void)press(NavKey::Up);
  EXPECT_TRUE(state_.focus_ring_visible) << "also when the arrow does nothing";
}

TEST_F(TabKey, NothingToFocusIsNotHandled) {
  state_.current_page = 7;
  EXPECT_FALSE(press(NavKey::Tab).handled);
}

// The appearance page's slider rows: panel padding runs 4..20 by 1, the key-sound volume 10..100
// by 5.
class SliderKeys : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    show_page("appearance");
    state_.focused_item_id = "panel_padding";
    ASSERT_TRUE(target("panel_padding").has_value());
  }
  std::int64_t padding() const { return state_.settings.panel_padding; }
  void set_padding(std::uint8_t value) {
    state_.settings.panel_padding = value;
    refresh_page(state_);
  }
};

TEST_F(SliderKeys, UpAndForwardAddTheStepDownAndBackSubtractItWithinTheRange) {
  struct Case {
    const char* what;
    std::uint8_t before;
    NavKey key;
    bool rtl;
    std::int64_t after;
  };
  const Case cases[] = {
      {"Up", 10, NavKey::Up, false, 11},
      {"Right", 10, NavKey::Right, false, 11},
      {"Down", 10, NavKey::Down, false, 9},
      {"Left", 10, NavKey::Left, false, 9},
      {"Left in a right-to-left language goes forward", 10, NavKey::Left, true, 11},
      {"Right in a right-to-left language goes back", 10, NavKey::Right, true, 9},
      {"Up at the maximum keeps it", 20, NavKey::Up, false, 20},
      {"Down at the minimum keeps it", 4, NavKey::Down, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.settings.ui_language = c.rtl ? UiLanguage::Ug : UiLanguage::En;
    set_padding(c.before);
    state_.focused_item_id = "panel_padding";
    const NavOutcome outcome = press(c.key);
    EXPECT_TRUE(outcome.handled);
    EXPECT_TRUE(outcome.run_actions);
    EXPECT_EQ(padding(), c.after);
    EXPECT_EQ(state_.toast_text, "");
  }
}

TEST_F(SliderKeys, AStepIsSavedAndAStepThatChangesNothingIsNot) {
  set_padding(20);
  (void)press(NavKey::Up);
  EXPECT_FALSE(std::filesystem::exists(settings_path())) << "nothing changed, nothing written";
  (void)press(NavKey::Down);
  ASSERT_TRUE(std::filesystem::exists(settings_path()));
  NullLogSink log;
  const auto saved = load_settings(settings_path(), true, log);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->settings.panel_padding, 19);
}

TEST_F(SliderKeys, AFailedSaveShowsItsToastAndKeepsTheValue) {
  // A folder where settings.json should be: the save cannot replace it.
  std::filesystem::create_directories(settings_path());
  set_padding(10);
  EXPECT_TRUE(press(NavKey::Up).handled);
  EXPECT_EQ(padding(), 10);
  const std::string failed = localized_text(ui_string_tables(UiLanguage::En), "msg.settings_save_failed");
  EXPECT_TRUE(state_.toast_text.starts_with(failed)) << state_.toast_text;
}

// The phrase page with four phrases, the first two pinned.
class PhraseHandleKeys : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    state_.page_data.phrases = testing::phrases({{"早上好", true}, {"晚安", true}, {"谢谢", false}, {"再见", false}});
    show_page("phrase");
  }
  // The handle entry of the row that shows phrase n.
  std::string handle_of(std::uint64_t phrase) const {
    const auto& rows = state_.page_models[state_.current_page].rows;
    for (const FocusTarget& t : focus_targets(state_)) {
      if (t.item && t.item->kind == settings_layout::HitKind::GripHit && rows[t.item->row].reorder_index == phrase) {
        return t.id;
      }
    }
    ADD_FAILURE() << "no handle for phrase " << phrase;
    return {};
  }
  std::string not_found() const { return localized_text(ui_string_tables(UiLanguage::En), "msg.phrase_not_found"); }
};

TEST_F(PhraseHandleKeys, UpOnTheFirstPhraseIsNotFound) {
  state_.focused_item_id = handle_of(0);
  const NavOutcome outcome = press(NavKey::Up);
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.run_actions);
  EXPECT_EQ(state_.toast_text, not_found());
  ASSERT_FALSE(not_found().empty());
}

TEST_F(PhraseHandleKeys, APinnedPhraseDoesNotMoveOntoAnUnpinnedOneNorAnyWhileOrderedByUse) {
  struct Case {
    const char* what;
    std::uint64_t phrase;
    NavKey key;
    bool recent_first;
  };
  const Case cases[] = {
      {"the last pinned phrase down onto the first unpinned one", 1, NavKey::Down, false},
      {"the first unpinned phrase up onto the last pinned one", 2, NavKey::Up, false},
      {"two pinned phrases while the list is ordered by use", 0, NavKey::Down, true},
  };
  const auto before = state_.page_data.phrases;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.settings.phrase_recent_first = c.recent_first;
    state_.focused_item_id = handle_of(c.phrase);
    state_.toast_text.clear();
    EXPECT_TRUE(press(c.key).handled);
    EXPECT_EQ(state_.page_data.phrases, before);
    EXPECT_EQ(state_.toast_text, "");
    EXPECT_EQ(state_.focused_item_id, handle_of(c.phrase)) << "the focus stays on the handle";
  }
}

TEST_F(PhraseHandleKeys, OnlyUpAndDownMoveAPhrase) {
  state_.focused_item_id = handle_of(0);
  EXPECT_FALSE(press(NavKey::Left).handled);
  EXPECT_FALSE(press(NavKey::Right).handled);
  EXPECT_EQ(state_.toast_text, "");
}

TEST_F(PhraseHandleKeys, MovePhraseByKeyChecksTheIndexAndItsNeighbour) {
  const UiTables texts = ui_string_tables(UiLanguage::En);
  struct Case {
    const char* what;
    std::int64_t index;
    std::int64_t step;
    bool not_found;
  };
  const Case cases[] = {
      {"before the first", 0, -1, true},
      {"after the last", 3, 1, true},
      {"an index past the list", 9, -1, true},
      {"a negative index", -1, 1, true},
      {"a step that leaves the signed range", std::numeric_limits<std::int64_t>::max(), 1, true},
      {"a step that leaves it downwards", std::numeric_limits<std::int64_t>::min(), -1, true},
      {"two unpinned phrases", 2, 1, false},
      {"pinned onto unpinned", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> toast = move_phrase_by_key(state_, texts, c.index, c.step);
    if (c.not_found) {
      EXPECT_EQ(toast, not_found());
    } else {
      EXPECT_EQ(toast, std::nullopt);
    }
  }
}

TEST_F(PhraseHandleKeys, TheFocusFollowsAMovedPhraseToItsNewRow) {
  // As after a move of phrase 2 down and the page's rebuild: the phrase now shows in the row of
  // index 3, and its handle there is focused.
  std::swap(state_.page_data.phrases[2], state_.page_data.phrases[3]);
  show_page("phrase");
  ASSERT_TRUE(focus_follows_phrase(state_, 3));
  EXPECT_EQ(state_.focused_item_id, handle_of(3));
  EXPECT_FALSE(focus_follows_phrase(state_, 9));
  EXPECT_EQ(state_.focused_item_id, handle_of(3));
}

}  // namespace
}  // namespace tavn::settings_window
