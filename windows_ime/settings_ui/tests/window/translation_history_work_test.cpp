// SPDX-License-Identifier: Apache-2.0
// Clearing the translation history from the settings window: translate_recent.json removed and the
// window's list emptied; a file that cannot be removed keeps the list and shows the error.
#include "window/translation_history_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_file_work_fixture.h"
#include "store/translation_recents_file.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;

// The entry's fields are the source text, its translation, the engine and the two languages. It
// fills both the window's list and the file.
const std::vector<Recent> kRecents = {{"你好", "hello", "cloud", "auto", "en"}};

class TranslationHistoryWorkTest : public testing::DataFileWorkTest {
 protected:
  void SetUp() override {
    DataFileWorkTest::SetUp();
    // The work is registered before the window is created, and the list is filled afterwards
    // because with_state needs the window's state.
    register_translation_history_work();
    create();
    testing::with_state([](SettingsWindowState& state) { state.page_data.translate_recents = kRecents; });
  }
  fs::path file() const { return dir_ / kRecentsFileName; }
  static std::vector<Recent> recents() {
    return testing::with_state([](SettingsWindowState& state) { return state.page_data.translate_recents; });
  }
  // Returns the toast's text, which is how the tests tell success from failure.
  std::string clear() { return run(pending::ClearTranslationHistory{ui_string_tables(UiLanguage::En)}); }
};

TEST_F(TranslationHistoryWorkTest, TheFileGoesAndTheListIsEmptied) {
  testdata::write_file(file(), translate_recents_json(kRecents));
  EXPECT_EQ(clear(), english("msg.cleared"));
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(recents(), std::vector<Recent>{});
  // With no file to remove.
  testing::with_state([](SettingsWindowState& state) { state.page_data.translate_recents = kRecents; });
  // A missing file counts as cleared. The list was filled again first, so its being empty is the
  // result of this second run.
  EXPECT_EQ(clear(), english("msg.cleared"));
  EXPECT_EQ(recents(), std::vector<Recent>{});
}

TEST_F(TranslationHistoryWorkTest, AFailedDeleteKeepsTheList) {
  // A folder with something in it stands at the file's path, so removing that path as a file
  // fails.
  fs::create_directories(file());
  testdata::write_file(file() / "inside", "x");
  const std::string toast = clear();
  EXPECT_TRUE(toast.starts_with(kRecentsClearFailed)) << toast;
  // The toast is longer than the fixed message, so the cause of the failure follows it.
  EXPECT_GT(toast.size(), kRecentsClearFailed.size());
  EXPECT_EQ(recents(), kRecents);
  EXPECT_TRUE(fs::exists(file() / "inside"));
}

}  // namespace
}  // namespace tavn::settings_window
