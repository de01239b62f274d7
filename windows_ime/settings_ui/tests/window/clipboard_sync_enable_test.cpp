// SPDX-License-Identifier: Apache-2.0
// Clipboard sync switched on after the user agreed: only while an enabled "sync_clipboard" row is
// on some page, saved only when that changed the record, a failed save as the only toast, and a
// refusal leaving the switch off.
#include "window/clipboard_sync_enable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "action_work_fixture.h"
#include "settings/settings_file.h"
#include "settings_file/settings_transaction.h"

namespace tavn::settings_window {
namespace {

class ClipboardSyncEnableTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    previous_asker_ = set_confirmation_asker([this](WindowHandle, const ConfirmationAsk&) {
      ++asked_;
      return agree_;
    });
    register_clipboard_sync_enable_work();
  }
  void TearDown() override {
    register_action_work<pending::EnableClipboardSync>({});
    set_confirmation_asker(previous_asker_);
    ActionWorkTest::TearDown();
  }
  // The window over settings.json, with the "sync_clipboard" row, when asked, at the end of the
  // last page (not the one shown).
  void open(std::string_view settings_json, std::optional<bool> row_enabled) {
    write_settings(settings_json);
    create();
    testing::with_state([&](SettingsWindowState& state) {
      ASSERT_GE(state.page_models.size(), 2U);
      for (auto& page : state.page_models) {
        std::erase_if(page.rows, [](const settings_model::PageRow& row) { return row.id == "sync_clipboard"; });
      }
      if (!row_enabled) return;
      settings_model::PageRow row = testing::plain_row("sync_clipboard");
      row.enabled = *row_enabled;
      state.page_models.back().rows.push_back(std::move(row));
      ASSERT_NE(state.current_page, state.page_models.size() - 1);
    });
  }
  bool saved_on() const { return settings_file::read_settings_locked(settings_path()).sync_clipboard; }
  bool window_on() const {
    return testing::with_state([](SettingsWindowState& state) { return state.settings.sync_clipboard; });
  }

  bool agree_ = true;
  int asked_ = 0;
  ConfirmationAsker previous_asker_;
};

TEST_F(ClipboardSyncEnableTest, AnAgreedSwitchIsSavedOnlyWhileItsRowIsEnabledSomewhere) {
  struct Case {
    const char* what;
    std::optional<bool> row_enabled;
    bool agree;
    bool on;
  };
  const Case cases[] = {
      {"an enabled row on another page", true, true, true},
      {"a disabled row", false, true, false},
      {"no row", std::nullopt, true, false},
      {"refused", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(R"({"ui_language": "en", "onboarding_done": true, "sync_clipboard": false})", c.row_enabled);
    agree_ = c.agree;
    asked_ = 0;
    EXPECT_EQ(run(pending::EnableClipboardSync{ui_string_tables(UiLanguage::En)}), testing::kToastBeforeWork);
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(saved_on(), c.on);
    EXPECT_EQ(window_on(), c.on);
    close();
  }
}

TEST_F(ClipboardSyncEnableTest, AnUnchangedRecordIsNotWrittenAndAFailedSaveIsTheToast) {
  const std::string on = R"({"ui_language": "en", "onboarding_done": true, "sync_clipboard": true})";
  open(on, true);
  EXPECT_EQ(run(pending::EnableClipboardSync{ui_string_tables(UiLanguage::En)}), testing::kToastBeforeWork);
  EXPECT_EQ(testdata::read_file(settings_path()), on) << "on already: nothing saved";
  close();

  open(R"({"ui_language": "en", "onboarding_done": true})", true);
  // The save's temporary is blocked by a folder.
  std::filesystem::create_directories(settings_temporary_path(settings_path()));
  const std::string toast = run(pending::EnableClipboardSync{ui_string_tables(UiLanguage::En)});
  EXPECT_TRUE(toast.starts_with(text_in(UiLanguage::En, "msg.settings_save_failed") + "\xEF\xBC\x9A")) << toast;
  EXPECT_FALSE(window_on());
  EXPECT_FALSE(saved_on());
}

}  // namespace
}  // namespace tavn::settings_window
