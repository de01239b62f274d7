// SPDX-License-Identifier: Apache-2.0
// The tray menu: its entries as the user reads them, the language it shows as checked, and what a
// click on the icon and a pick in the menu post to the host window. The menu runs its own loop;
// the picks are given from inside it (selection_menu_fixture.h).
#include "ui/tray_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "selection_menu_fixture.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::SelectionMenuTest;

// Checks the tray menu in two layers. The entries and the checked language are first computed as
// plain values from settings, string tables and the UI state. Then the menu is opened on the
// fixture's host window: its loop holds the caller until it closes, so the steps are queued in
// script_ beforehand and run from inside it. A pick comes back as a posted WM_COMMAND, which is
// why the commands are read after pumping. An entry's index links the layers, serving as its row,
// its checked mark and its click target.
std::vector<std::uint32_t> ids_of(const std::vector<TrayMenuEntry>& entries) {
  std::vector<std::uint32_t> ids;
  for (const TrayMenuEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

std::vector<std::string> labels_of(const std::vector<TrayMenuEntry>& entries) {
  std::vector<std::string> labels;
  for (const TrayMenuEntry& entry : entries) labels.push_back(entry.label);
  return labels;
}

TEST(TrayMenuEntries, InTheirOrderWithTheHotKeysAfterTwoSpaces) {
  const std::vector<TrayMenuEntry> entries = tray_menu_entries(Settings{}, ui_string_tables(UiLanguage::Zh), false);
  EXPECT_EQ(labels_of(entries), (std::vector<std::string>{
                                    "传统蒙古文", "西里尔蒙古文", "中文", "英文 ABC", "传统蒙古文编码  ›",
                                    "常用语面板  Ctrl+Shift+U", "剪贴板历史  Ctrl+Shift+V", "表情与符号  Ctrl+Shift+E",
                                    "语音输入  Ctrl+Shift+S", "截图识字  Ctrl+Shift+D", "AI 写作  Ctrl+Shift+A",
                                    "翻译  Ctrl+Shift+T", "设置", "退出 Tavn Type"}));
  // Compared by position with the labels above. The id 0 belongs to the encoding entry, which
  // opens a second menu and has no command of its own.
  EXPECT_EQ(ids_of(entries), (std::vector<std::uint32_t>{4096, 4097, 4098, 4112, 0, 8198, 8199, 8200, 8201, 8202,
                                                         8195, 8196, 8193, 8194}));
}

TEST(TrayMenuEntries, TheEmojiAndOfflineRowsComeAndGoWithTheirConditions) {
  Settings settings;
  settings.emoji_panel = false;
  // Compared with the default list, 8200 is gone and 8197 has come in before the last two, so
  // there are still 14 entries and the offline row sits at index 11.
  const std::vector<std::uint32_t> without_emoji = {4096, 4097, 4098, 4112, 0, 8198, 8199, 8201, 8202,
                                                    8195, 8196, 8197, 8193, 8194};
  EXPECT_EQ(ids_of(tray_menu_entries(settings, ui_string_tables(UiLanguage::Zh), true)), without_emoji);
  const std::vector<TrayMenuEntry> entries = tray_menu_entries(settings, ui_string_tables(UiLanguage::En), true);
  EXPECT_EQ(entries[11], (TrayMenuEntry{8197, "Offline OCR"}));
}

TEST(TrayMenuEntries, AToolWithoutAHotKeyShowsItsNameAloneAndAMissingKeyShowsItself) {
  Settings settings;
  settings.shortcuts.voice = Shortcut::off();
  // 0x70 is the virtual key of F1, hence the "Alt+F1" below.
  settings.shortcuts.phrases = Shortcut{0x70, kShortcutAlt};
  UiStringTable bare;  // knows no key, and there is no fallback
  const std::vector<TrayMenuEntry> named = tray_menu_entries(settings, ui_string_tables(UiLanguage::En), false);
  EXPECT_EQ(named[5].label, "Phrase panel  Alt+F1");
  EXPECT_EQ(named[8].label, "Voice Input");
  // The bare table is also the fallback, so the lookup ends at the key itself; the hot key is
  // still added after it.
  const std::vector<TrayMenuEntry> keys = tray_menu_entries(settings, UiTables{&bare, &bare}, false);
  EXPECT_EQ(keys[0].label, "lang.mvf");
  EXPECT_EQ(keys[4].label, "tray.mvf_encoding  ›");
  EXPECT_EQ(keys[6].label, "item.key.clipboard  Ctrl+Shift+V");
}

TEST(TrayMenuEntries, EachLanguageChecksItsEntryAndTheRestCheckLatin) {
  // Bo, Ug and KkArab have no entry of their own and share index 3 with Latin.
  const std::vector<std::pair<Language, std::size_t>> cases = {
      {Language::Mvf, 0},    {Language::MnCyrl, 1}, {Language::Zh, 2},   {Language::Bo, 3},
      {Language::Ug, 3},     {Language::KkArab, 3}, {Language::Latin, 3},
  };
  for (const auto& [language, entry] : cases) {
    EXPECT_EQ(checked_tray_entry(language), entry) << language_code(language);
  }
}

TEST(TrayMenuEntries, TheCheckedLanguageIsTheCurrentSessionsElseTheSetting) {
  UiHandle ui;
  Settings settings;
  // Counts while no connection has the focus. Once one has, its language decides, and a focused
  // connection without a language gives Latin, not this setting.
  settings.input_language = "mn_cyrl";
  EXPECT_EQ(tray_checked_language(ui, settings), Language::MnCyrl);
  {
    // The block releases the guard before tray_checked_language has to read the same state.
    auto state = ui.state.lock();
    (*state)->focused_connection = 7;
    (*state)->connection_languages[7] = Language::Mvf;
    (*state)->connection_languages[8] = Language::Zh;
  }
  EXPECT_EQ(tray_checked_language(ui, settings), Language::Mvf);
  (*ui.state.lock())->focused_connection = 9;  // told no language
  EXPECT_EQ(tray_checked_language(ui, settings), Language::Latin);
}

// The host window is the fixture's hidden owner, whose messages are heard once pumped.
class TrayMenuTest : public SelectionMenuTest {
 protected:
  void SetUp() override {
    SelectionMenuTest::SetUp();
    Settings settings = settings_;
    settings.input_language = "zh";
    settings.mongolian_encoding_mode = MongolianEncodingMode::Android;
    // No settings file is written in the directory; the store starts from the settings given here,
    // the same ones entries_ is built from.
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_.path()), LoadedSettings{settings, std::nullopt},
                                             store_log_);
    state_.host = owner_;
    state_.ui = std::make_shared<UiHandle>();
    state_.store = store_;
    entries_ = tray_menu_entries(settings, ui_string_tables(settings.ui_language), false);
    set_cursor_position(WindowPoint{800, 500});
  }

  void open(std::uint32_t mouse_message) {
    // Must come before the menu opens, because open_tray_menu does not return while the menu is
    // up.
    script_.start();
    // Takes the arguments as the shell's callback message brings them: the icon's id, then the
    // mouse message in the lparam.
    open_tray_menu(state_, kIconId, static_cast<std::intptr_t>(mouse_message));
    pump();
  }

  std::vector<std::uintptr_t> commands() const {
    std::vector<std::uintptr_t> ids;
    for (const Heard& h : heard_) {
      // The host hears other messages as well; its WM_COMMANDs are kept in the order they came.
      if (h.window == owner_ && h.message == kWmCommand) ids.push_back(h.wparam);
    }
    return ids;
  }

  static constexpr std::uint32_t kIconId = 1;
  testdata::TempDir dir_;
  testdata::CapturedLog store_log_;
  std::shared_ptr<SettingsStore> store_;
  UiState state_;
  std::vector<TrayMenuEntry> entries_;
};

class TrayMenuOpens : public TrayMenuTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TrayMenuOpens, AtTheCursorWithTheEntriesAndAPickIsPostedAsItsCommand) {
  script_.then([&] {
    const MenuState& menu = this->menu();
    EXPECT_EQ(menu.labels, labels_of(entries_));
    EXPECT_EQ(menu.current, 2U);  // zh, the setting: no session is current
    ASSERT_EQ(menu.layout.rows.size(), entries_.size());
    // One separator in all, before row 5, which divides the languages and encodings from the
    // tools.
    for (std::size_t i = 0; i < entries_.size(); ++i) EXPECT_EQ(menu.layout.rows[i].separator_before, i == 5) << i;
    const WindowPoint cursor = cursor_position();
    // The menu is placed so that its content, inside the margin, starts near the cursor; 12 is the
    // slack allowed. The cast keeps the subtraction signed.
    EXPECT_LE(std::abs(menu.position.x + static_cast<std::int32_t>(menu.layout.margin) - cursor.x), 12);
    // Row 6 is the clipboard history, whose id is the 8199 expected below.
    click(row_centre(6));
  });
  open(GetParam());
  // Shows that the pick closed the menu, not the script's failsafe.
  EXPECT_FALSE(script_.had_to_close());
  EXPECT_EQ(commands(), (std::vector<std::uintptr_t>{8199}));
}

INSTANTIATE_TEST_SUITE_P(Clicks, TrayMenuOpens, ::testing::Values(kWmLButtonDown, kWmRButtonUp),
                         [](const auto& info) { return info.param == kWmLButtonDown ? "LeftPress" : "RightRelease"; });

TEST_F(TrayMenuTest, ARightPressAndTheOtherMouseMessagesOpenNothing) {
  script_.arm_failsafe();  // a menu that did open is closed by it
  // The menu opens on the left press and the right release. The other half of either click must
  // stay silent, or one click would open it twice.
  for (const std::uint32_t mouse : {kWmRButtonDown, kWmLButtonUp, kWmMouseMove, kWmLButtonDblClk}) {
    open_tray_menu(state_, kIconId, static_cast<std::intptr_t>(mouse));
  }
  pump();
  EXPECT_FALSE(script_.had_to_close());
  EXPECT_TRUE(commands().empty());
}

TEST_F(TrayMenuTest, TheCheckedLanguageIsTheCurrentSessionsAndPickingItDoesNothing) {
  {
    // Connection 4 overrides the fixture's "zh" setting, so row 1 is checked in place of row 2.
    auto state = state_.ui->state.lock();
    (*state)->focused_connection = 4;
    (*state)->connection_languages[4] = Language::MnCyrl;
  }
  script_.then([&] {
    EXPECT_EQ(menu().current, 1U);
    press_key(kVkReturn);  // the checked entry is highlighted at the start
  });
  open(kWmLButtonDown);
  // Proves that the menu did open; without it an empty command list would also pass for a menu
  // that never appeared.
  EXPECT_EQ(script_.steps_run(), 1U);
  EXPECT_TRUE(commands().empty());
}

TEST_F(TrayMenuTest, DismissingTheMenuDoesNothing) {
  script_.then([] { press_key(kVkEscape); });
  open(kWmRButtonUp);
  EXPECT_EQ(script_.steps_run(), 1U);
  EXPECT_TRUE(commands().empty());
}

TEST_F(TrayMenuTest, TheEncodingEntryOpensTheEncodingsAndTheCheckedOneIsPostedToo) {
  script_
      .then([&] {
        EXPECT_EQ(menu().labels.size(), entries_.size());
        // Row 4 is the encoding entry. Its click posts nothing but brings up the second menu
        // within the same open call, and the next step runs inside that one.
        click(row_centre(4));
      })
      .then([&] {
        EXPECT_EQ(menu().labels, tray_encoding_labels(ui_string_tables(UiLanguage::Zh)));
        EXPECT_EQ(menu().current, 2U);  // android
        EXPECT_EQ(menu().layout.rows.size(), 4U);
        for (const MenuRow& row : menu().layout.rows) EXPECT_FALSE(row.separator_before);
        // Return takes the highlighted, already checked encoding. Unlike a checked language it is
        // posted all the same.
        press_key(kVkReturn);
      });
  open(kWmLButtonDown);
  EXPECT_EQ(script_.steps_run(), 2U);
  EXPECT_FALSE(script_.had_to_close());
  // An encoding's command is 4128 plus its row, so android at row 2 gives 4130.
  EXPECT_EQ(commands(), (std::vector<std::uintptr_t>{4128 + 2}));
}

TEST_F(TrayMenuTest, AnotherEncodingIsPostedByItsPlace) {
  // Rows of two different menus: 4 opens the encodings, 3 picks the last of the four, giving 4131.
  script_.then([&] { click(row_centre(4)); }).then([&] { click(row_centre(3)); });
  open(kWmLButtonDown);
  EXPECT_EQ(commands(), (std::vector<std::uintptr_t>{4128 + 3}));
}

TEST_F(TrayMenuTest, NoCursorPositionShowsNothing) {
  // Without a cursor position there is no place for the menu, so it must give up before entering
  // its loop.
  script_call_failure(FailingCall::CursorPos, kErrorAccessDenied);
  script_.arm_failsafe();
  open_tray_menu(state_, kIconId, static_cast<std::intptr_t>(kWmLButtonDown));
  pump();
  EXPECT_FALSE(script_.had_to_close());
  EXPECT_TRUE(commands().empty());
  // The failed call's error code is still readable after the menu code has returned and the
  // messages are pumped.
  EXPECT_EQ(get_last_error(), kErrorAccessDenied);
}

}  // namespace
}  // namespace tavn
