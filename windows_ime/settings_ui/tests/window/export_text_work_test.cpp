// SPDX-License-Identifier: Apache-2.0
// A document's text exported to the chosen file: UTF-8 bytes in place of what the file held, and a
// folder that cannot take the file showing the storage error.
#include "window/export_text_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "action_work_fixture.h"

namespace tavn::settings_window {
namespace {

// Calls export_text_work with an action and a chosen path, then checks both the toast it returns
// and what is left on disk. The last test runs the action through the registered work on a created
// window instead. The expected toasts come from the same English tables the action carries, so the
// direct calls need no window or settings.
class ExportTextTest : public testing::ActionWorkTest {
 protected:
  pending::ExportText action(std::string text) const { return pending::ExportText{std::move(text), "doc.txt", english_}; }
  ToastResult exported() const { return {false, localized_text(english_, "batch_ocr.exported")}; }
  ToastResult storage_error() const { return {true, localized_text(english_, "batch_ocr.storage_error")}; }

  UiTables english_ = ui_string_tables(UiLanguage::En);
};

TEST_F(ExportTextTest, TheTextIsWrittenAsUtf8ReplacingALongerFile) {
  // Pins the wording once, because exported() looks its text up and would follow any change of the
  // catalog.
  ASSERT_EQ(exported().text, "Exported");
  const std::filesystem::path file = dir_ / "out.txt";
  const std::string text = "Page 1\n\xE4\xB8\xAD\xE6\x96\x87 \xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB\n";
  EXPECT_EQ(export_text_work(action(text), file), exported());
  EXPECT_EQ(testdata::read_file(file), text);
  // The first text is 27 bytes and this one 5, so a write without truncation would leave 22 old
  // bytes behind.
  EXPECT_EQ(export_text_work(action("short"), file), exported());
  EXPECT_EQ(testdata::read_file(file), "short") << "truncated, nothing of the longer text left";
  // An empty text is a normal export that empties the file, not an error.
  EXPECT_EQ(export_text_work(action(""), file), exported());
  EXPECT_EQ(testdata::read_file(file), "");
}

TEST_F(ExportTextTest, APlaceThatCannotTakeTheFileShowsTheStorageError) {
  testdata::write_file(dir_ / "plain", "not a folder");
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    const char* what;
    std::filesystem::path path;
  };
  const Case cases[] = {
      {"its folder is a file", dir_ / "plain" / "out.txt"},
      {"the name is a folder", dir_ / "folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(export_text_work(action("text"), c.path), storage_error()) << c.what;
  // A failed export must also leave what stood in its way as it was.
  EXPECT_EQ(testdata::read_file(dir_ / "plain"), "not a folder");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
}

TEST_F(ExportTextTest, ACancelledDialogShowsDone) {
  write_settings(R"({"ui_language": "zh", "onboarding_done": true})");
  create();
  register_export_text_work();
  // The action carries English tables, yet the toast is expected in the Chinese of the settings
  // written above.
  EXPECT_EQ(run(action("text")), text_in(UiLanguage::Zh, "msg.done"));
  // Puts an empty work in place of the real one, so that it is not left registered for later
  // tests.
  register_action_work<pending::ExportText>({});
}

}  // namespace
}  // namespace tavn::settings_window
