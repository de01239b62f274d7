// SPDX-License-Identifier: Apache-2.0
// A program file chosen for the English-apps list: its name as the list keeps it (ASCII letters
// lower-cased only), an empty name refused, a name listed already saved unchanged, and a cancelled
// dialog showing "Done".
#include "window/english_app_works.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_work_fixture.h"
#include "settings_file/settings_transaction.h"

namespace tavn::settings_window {
namespace {

TEST(EnglishAppFileName, TheLastComponentWithOnlyAsciiLettersLowerCased) {
  struct Case {
    const char* path;
    std::string name;
  };
  const Case cases[] = {
      {"/opt/x/Setup.EXE", "setup.exe"},
      {"/opt/x/\xC3\x84.EXE", "\xC3\x84.exe"},  // Ä keeps its case
      {"/opt/\xC3\x84/\xC3\xA9Z.exe", "\xC3\xA9z.exe"},
      {"Relative.Exe", "relative.exe"},
      {"/opt/Folder/", "folder"},
      {"/opt/x/\xFF.EXE", "\xEF\xBF\xBD.exe"},  // ill-formed bytes replaced
      {"/", ""},
      {"", ""},
      {"/opt/..", ""},
      {"/opt/.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(english_app_file_name(c.path), c.name) << c.path;
}

class BrowseEnglishAppTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    write_settings(R"({"ui_language": "zh", "onboarding_done": true, "win_english_apps": ["notes.exe"]})");
    create();
    register_browse_english_app_work();
  }
  void TearDown() override {
    register_action_work<pending::BrowseEnglishApp>({});
    ActionWorkTest::TearDown();
  }
  std::optional<ToastResult> browse(const char* path) {
    return browse_english_app_work(pending::BrowseEnglishApp{english_}, path);
  }
  std::vector<std::string> saved_apps() const {
    return settings_file::read_settings_locked(settings_path()).win_english_apps;
  }

  UiTables english_ = ui_string_tables(UiLanguage::En);
};

TEST_F(BrowseEnglishAppTest, TheChosenProgramIsAddedOnceInTheActionsTexts) {
  const ToastResult saved{false, localized_text(english_, "msg.saved")};
  ASSERT_EQ(saved.text, "Saved");
  EXPECT_EQ(browse("/opt/editor/Setup.EXE"), saved);
  EXPECT_EQ(saved_apps(), (std::vector<std::string>{"notes.exe", "setup.exe"}));
  // Listed already, under any ASCII case: saved unchanged, the same toast.
  for (const char* again : {"/elsewhere/setup.exe", "/opt/NOTES.exe"}) {
    EXPECT_EQ(browse(again), saved) << again;
    EXPECT_EQ(saved_apps(), (std::vector<std::string>{"notes.exe", "setup.exe"})) << again;
  }
}

TEST_F(BrowseEnglishAppTest, APathWithoutANameIsRefusedAndSavesNothing) {
  testdata::write_file(settings_path(), R"({"ui_language": "zh", "win_english_apps": []})");
  EXPECT_EQ(browse("/opt/.."), (ToastResult{true, localized_text(english_, "msg.app_name_empty")}));
  EXPECT_EQ(testdata::read_file(settings_path()), R"({"ui_language": "zh", "win_english_apps": []})");
}

TEST_F(BrowseEnglishAppTest, ACancelledDialogShowsDone) {
  // No dialog answer is scripted: the dialog is cancelled.
  EXPECT_EQ(run(pending::BrowseEnglishApp{english_}), text_in(UiLanguage::Zh, "msg.done"));
  EXPECT_EQ(saved_apps(), std::vector<std::string>{"notes.exe"});
}

}  // namespace
}  // namespace tavn::settings_window
