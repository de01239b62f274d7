// SPDX-License-Identifier: Apache-2.0
// Recording a hot key on the shortcut page, through the window's loop and procedure as the user
// presses the keys: combinations saved at once, refusals with their words and recording kept on,
// Esc and the current combination ending it without a write, keys that never navigate or open the
// window menu, a failed save, and rows that are no action's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activation_fixture.h"
#include "platform/window_system/system_menu.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "settings/settings_file.h"
#include "settings_file/settings_transaction.h"
#include "shortcut/shortcut.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"
#include "window/settings_window_run.h"
#include "window/shortcut_recorder.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;
namespace kinds = settings_model::row_kind;

// Each test starts from a real settings window whose page is replaced by two shortcut rows, with
// key.ocr recording and the focus on key.voice. Key presses go through the window's loop, which
// handles them and quits. The test then compares three things that must agree: the live window
// state, the message shown and the bytes of the settings file. A finished recording has to be
// switched on again before the next press. The last two tests call record_shortcut_key directly,
// without the loop.
constexpr std::uint32_t kVkF4 = 0x73;
constexpr std::uint32_t kVkF5 = 0x74;
constexpr std::size_t kOcr = 4;

class ShortcutRecording : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // The file is written before create(), so the window finds it when it starts.
    write_settings(R"({"ui_language": "en"})");
    create();
    with_state([](SettingsWindowState& s) {
      s.settings.ui_language = UiLanguage::En;
      // Recording and focus sit on different rows, so a key that acted on the focused row can be
      // told from one that was recorded.
      s.page_models = {testing::page_of("shortcut", {testing::row_of_kind("key.ocr", kinds::Shortcut{}),
                                                     testing::row_of_kind("key.voice", kinds::Shortcut{})})};
      s.current_page = 0;
      s.focused_item_id = "key.voice";
      s.recording_row = "key.ocr";
      // The page models were just swapped, so the layout has to be built again for the new rows.
      relayout(s);
    });
    (void)set_focus(window_);
    clear_system_menu_records();
    // Read last, so that a write made while the window was being set up does not count as a
    // change.
    before_ = file_bytes();
  }
  void TearDown() override {
    // A key left down by one test would act as a modifier in the next.
    reset_key_state();
    clear_system_menu_records();
    SettingsWindowTest::TearDown();
  }

  // The keys held down in order, then released in reverse, through the settings loop.
  void press(const std::vector<std::uint32_t>& keys) {
    for (const std::uint32_t key : keys) key_down(key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) key_up(*key);
    // The quit message ends the loop after the keys, so one press is one complete run of the loop
    // and a test can call this repeatedly.
    post_quit_message(0);
    ASSERT_TRUE(run_settings_loop(window_).has_value());
  }

  std::string file_bytes() const { return testdata::read_file(settings_path()); }
  static std::optional<std::string> recording() {
    // No value means that nothing is recording.
    return with_state([](SettingsWindowState& s) { return s.recording_row; });
  }
  static std::string toast() {
    return with_state([](SettingsWindowState& s) { return s.toast_text; });
  }
  static std::string text(std::string_view key) {
    // The text is looked up in the window's own current language, so expected and shown messages
    // come from the same tables.
    return with_state([&](SettingsWindowState& s) { return localized_text(state_ui_tables(s), key); });
  }
  static Shortcut ocr_shortcut() {
    return with_state([](SettingsWindowState& s) { return s.settings.shortcuts.at(kOcr); });
  }
  Shortcut saved_ocr_shortcut() const {
    // Reads the file afresh, unlike ocr_shortcut(), which sees only the window's memory. A save is
    // proved when both give the same combination.
    return settings_file::read_settings_locked(settings_path()).shortcuts.at(kOcr);
  }

  std::string before_;
};

TEST_F(ShortcutRecording, CtrlThenShiftThenKIsSavedAtOnce) {
  // Ctrl goes down and up again without a main key, which must neither save nor end the recording.
  press({kVkControl});
  EXPECT_EQ(recording(), "key.ocr") << "a modifier alone is still being built";
  EXPECT_EQ(toast(), "");
  EXPECT_EQ(file_bytes(), before_);

  press({kVkControl, kVkShift, 'K'});
  // The modifiers are bit flags: 2 | 1 gives the 3 checked below.
  const Shortcut wanted{'K', kShortcutCtrl | kShortcutShift};
  EXPECT_EQ(ocr_shortcut(), wanted);
  EXPECT_EQ(saved_ocr_shortcut(), wanted);
  EXPECT_EQ(saved_ocr_shortcut().modifiers, 3U) << "Ctrl 2 and Shift 1 as settings.json keeps them";
  EXPECT_EQ(toast(), "Saved");
  EXPECT_EQ(recording(), std::nullopt);
  EXPECT_EQ(shortcut_value('K', 3), "Ctrl+Shift+K");
}

TEST_F(ShortcutRecording, RefusedCombinationsSayWhyAndKeepRecording) {
  struct Case {
    std::string_view name;
    std::vector<std::uint32_t> keys;
    std::string_view toast;
  };
  // Shift does not make F5 acceptable, so it gets the same answer as F5 alone. Reserved
  // combinations have a message of their own, which also covers one already taken by another
  // action.
  const std::vector<Case> cases = {
      {"Alt+F4", {kVkMenu, kVkF4}, "msg.key.reserved_by_system"},
      {"Alt+Tab", {kVkMenu, kVkTab}, "msg.key.reserved_by_system"},
      {"Alt+Esc", {kVkMenu, kVkEscape}, "msg.key.reserved_by_system"},
      {"Ctrl+Alt+Del", {kVkControl, kVkMenu, kVkDelete}, "msg.key.reserved_by_system"},
      {"Win+X", {kVkLWin, 'X'}, "msg.key.reserved_by_system"},
      {"right Win+X", {kVkRWin, 'X'}, "msg.key.reserved_by_system"},
      {"the emoji action's Ctrl+Shift+E", {kVkControl, kVkShift, 'E'}, "msg.key.reserved_by_system"},
      {"F5", {kVkF5}, "msg.key.invalid"},
      {"Shift+F5", {kVkShift, kVkF5}, "msg.key.invalid"},
  };
  const Shortcut old = ocr_shortcut();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Many cases expect the same words, so an old message would let a silent refusal pass.
    with_state([](SettingsWindowState& s) { s.toast_text.clear(); });
    // Recording is not switched on again between cases: every refusal has to leave it on for the
    // next one.
    press(c.keys);
    EXPECT_EQ(toast(), text(c.toast));
    EXPECT_EQ(recording(), "key.ocr");
    EXPECT_EQ(ocr_shortcut(), old);
    EXPECT_EQ(file_bytes(), before_);
  }
  // The records pile up from SetUp on, so this one check covers all the Alt cases above.
  EXPECT_TRUE(system_menu_records().empty()) << "no Alt combination reached the window menu";
}

TEST_F(ShortcutRecording, EscAndTheCurrentCombinationStopWithoutWriting) {
  // Esc stops with any modifier but Alt (Alt+Esc is refused above): Ctrl+Esc and Ctrl+Shift+Esc
  // are the system's own and must never be saved.
  const std::vector<std::vector<std::uint32_t>> escapes = {
      {kVkEscape}, {kVkControl, kVkEscape}, {kVkControl, kVkShift, kVkEscape}, {kVkShift, kVkEscape}, {kVkLWin, kVkEscape}};
  for (const std::vector<std::uint32_t>& keys : escapes) {
    SCOPED_TRACE(keys.size());
    // The Esc before this one ended the recording, so it is set again for each combination.
    with_state([](SettingsWindowState& s) { s.recording_row = "key.ocr"; });
    press(keys);
    EXPECT_EQ(recording(), std::nullopt);
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(file_bytes(), before_);
  }

  with_state([](SettingsWindowState& s) { s.recording_row = "key.ocr"; });
  const Shortcut current = ocr_shortcut();
  // The press below repeats the current combination by holding Ctrl and Shift. With other
  // modifiers in the settings it would record a new one, so the test stops here.
  ASSERT_EQ(current.modifiers, kShortcutCtrl | kShortcutShift);
  press({kVkControl, kVkShift, current.key});
  EXPECT_EQ(recording(), std::nullopt);
  EXPECT_EQ(toast(), "") << "no message";
  EXPECT_EQ(file_bytes(), before_) << "settings.json untouched";
}

TEST_F(ShortcutRecording, TabArrowsAndAltSpaceAreRecordedNotActedOn) {
  // Tab alone is refused as a shortcut, yet it is still consumed: it shows the message and does
  // not move the focus.
  press({kVkTab});
  EXPECT_EQ(toast(), text("msg.key.invalid"));
  press({kVkLeft});
  press({kVkDown});
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.focused_item_id; }), "key.voice")
      << "the focus did not move";
  EXPECT_EQ(recording(), "key.ocr");

  // Alt+Space can be saved, unlike Alt+Tab and Alt+Esc, so recording has to take it before the
  // window menu does.
  press({kVkMenu, kVkSpace});
  EXPECT_TRUE(system_menu_records().empty()) << "Alt+Space opened the window menu while recording";
  EXPECT_EQ(saved_ocr_shortcut(), (Shortcut{kVkSpace, kShortcutAlt}));
  EXPECT_EQ(recording(), std::nullopt);

  // The save just made ended the recording.
  with_state([](SettingsWindowState& s) { s.recording_row = "key.ocr"; });
  press({kVkControl, kVkShift, kVkTab});
  EXPECT_EQ(saved_ocr_shortcut(), (Shortcut{kVkTab, kShortcutCtrl | kShortcutShift}));
  EXPECT_EQ(recording(), std::nullopt);

  // Not recording, Alt+Space is the window menu's again.
  press({kVkMenu, kVkSpace});
  // Exactly one entry: this press opened the menu and the earlier Alt+Space added none.
  EXPECT_EQ(system_menus_shown(), std::vector<WindowHandle>{window_});
}

TEST_F(ShortcutRecording, AFailedSaveShowsWhyAndKeepsRecording) {
  // A directory now stands where the save writes its temporary file, so the write fails whatever
  // rights the test runs with.
  std::filesystem::create_directories(settings_temporary_path(settings_path()));
  const Shortcut old = ocr_shortcut();
  press({kVkControl, kVkShift, 'K'});
  // Only the beginning is compared, which leaves room for a reason after it.
  EXPECT_TRUE(toast().starts_with(text("msg.settings_save_failed"))) << toast();
  EXPECT_EQ(recording(), "key.ocr");
  // Memory keeps the old combination too, so the window does not show a shortcut that the file
  // lacks.
  EXPECT_EQ(ocr_shortcut(), old);
  EXPECT_EQ(saved_ocr_shortcut(), old);
}

TEST_F(ShortcutRecording, ARowThatIsNoActionTakesNoKey) {
  // The ids are a prefix without a dot, an empty action name, an unknown action and a known action
  // under the wrong prefix.
  for (const std::string_view id : {"key", "key.", "key.nothing", "hk.ocr"}) {
    SCOPED_TRACE(id);
    with_state([&](SettingsWindowState& s) {
      s.recording_row = std::string(id);
      EXPECT_FALSE(record_shortcut_key(s, 'J'));
      EXPECT_EQ(s.recording_row, std::string(id)) << "recording stays on";
      EXPECT_EQ(s.toast_text, "");
    });
    EXPECT_EQ(file_bytes(), before_);
  }
  with_state([](SettingsWindowState& s) {
    s.recording_row.reset();
    EXPECT_FALSE(record_shortcut_key(s, 'J')) << "nothing records";
  });
}

// Every key with Ctrl and Alt held: "Saved" only when settings.json then holds exactly that
// combination; any other answer leaves the file as it was and recording on.
TEST_F(ShortcutRecording, SavedIsSaidOnlyForWhatTheFileNowHolds) {
  // One byte per virtual key, where the high bit 0x80 means that the key is down.
  std::array<std::uint8_t, 256> keys{};
  keys[kVkControl] = 0x80;
  keys[kVkMenu] = 0x80;
  std::size_t saved = 0;
  // The range runs to 0x1FF, past the 256 entries of the keyboard state, so codes that no key can
  // have are tried as well.
  for (std::uint32_t key = 1; key < 0x200; ++key) {
    SCOPED_TRACE(key);
    // Earlier rounds may have saved, so the file is compared with its state just before this key,
    // not with before_.
    const std::string bytes = file_bytes();
    with_state([&](SettingsWindowState& s) {
      s.recording_row = "key.ocr";
      s.toast_text.clear();
      ASSERT_TRUE(set_keyboard_state(keys));
      // True means that the key was taken, which holds for refused keys too.
      EXPECT_TRUE(record_shortcut_key(s, key));
    });
    const Shortcut pressed{key, kShortcutCtrl | kShortcutAlt};
    if (toast() == "Saved") {
      ++saved;
      EXPECT_EQ(saved_ocr_shortcut(), pressed) << shortcut_value(key, pressed.modifiers);
      EXPECT_EQ(recording(), std::nullopt);
    } else {
      EXPECT_EQ(file_bytes(), bytes) << toast();
      // A combination equal to the current one ends the recording without a message or a write, so
      // only the others must still be recording.
      if (ocr_shortcut() != pressed) EXPECT_EQ(recording(), "key.ocr");
    }
  }
  // 26 letters and 10 digits make 36. Without this count the loop would pass even if nothing were
  // ever saved.
  EXPECT_GT(saved, 36U) << "letters and digits at least";
}

}  // namespace
}  // namespace tavn::settings_window
