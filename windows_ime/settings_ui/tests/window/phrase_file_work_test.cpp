// SPDX-License-Identifier: Apache-2.0
// The phrase list's import and export from the settings window: the chosen file merged into the
// data folder's phrases.tsv and the page read again, also after a failed import; the list
// written to the chosen file; the texts those of the action; a cancelled dialog writes nothing.
#include "window/phrase_file_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_file_work_fixture.h"
#include "phrase/phrase_file.h"
#include "phrase/phrase_transfer.h"
#include "scripted_file_dialog.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

const std::string kHeader(kPhrasesFirstLine);

class PhraseFileWorkTest : public testing::DataFileWorkTest {
 protected:
  void SetUp() override {
    DataFileWorkTest::SetUp();
    register_phrase_file_work();
    create();
  }
  fs::path phrases() const { return dir_ / "phrases.tsv"; }
  fs::path chosen() const { return dir_ / "chosen.tsv"; }
  static std::vector<std::string> page_texts() {
    return testing::with_state([](SettingsWindowState& state) {
      std::vector<std::string> texts;
      for (const auto& phrase : state.page_data.phrases) texts.push_back(phrase.text);
      return texts;
    });
  }
  std::string run_with(const fs::path& path, bool export_file, UiLanguage language = UiLanguage::En) {
    dialog_->answer(path);
    return run(pending::PhraseFile{ui_string_tables(language), export_file});
  }

  testing::ScopedScriptedFileDialog dialog_;
};

TEST_F(PhraseFileWorkTest, ImportMergesIntoTheDataFolderAndThePageFollows) {
  write_file(phrases(), kHeader + "a\tFirst\t\t0\t0\t0\n");
  write_file(chosen(), "# v2\nSecond\tsec\n");
  EXPECT_EQ(run_with(chosen(), false), "Imported 1");
  EXPECT_EQ(page_texts(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(parse_phrases_text(read_file(phrases())).table.size(), 2u);
}

TEST_F(PhraseFileWorkTest, AFailedImportShowsItsErrorAndStillReadsThePageAgain) {
  // Written after the page was read: only a reload shows it.
  write_file(phrases(), kHeader + "a\tAlready there\t\t0\t0\t0\n");
  write_file(chosen(), "x\t\xFF\n");
  EXPECT_EQ(run_with(chosen(), false), "Could not read the file: invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(page_texts(), std::vector<std::string>{"Already there"});
}

TEST_F(PhraseFileWorkTest, ExportWritesTheChosenFileInTheActionsTexts) {
  write_file(phrases(), kHeader + "a\tA\t\t0\t1\t0\nb\tB\tbb\t1\t0\t0\n");
  EXPECT_EQ(run_with(chosen(), true, UiLanguage::Zh), "已导出 2 条常用语");
  EXPECT_EQ(read_file(chosen()), std::string(kPhrasesExportFirstLine) + "A\t\t1\nB\tbb\t0\n");
  EXPECT_EQ(run_with(dir_ / "gone" / "out.tsv", true), "Could not write the file: No such file or directory (os error 2)");
}

TEST_F(PhraseFileWorkTest, ACancelledDialogWritesNothing) {
  for (const bool export_file : {false, true}) {
    dialog_->cancel();
    EXPECT_EQ(run(pending::PhraseFile{ui_string_tables(UiLanguage::En), export_file}), english("msg.done"));
  }
  EXPECT_FALSE(fs::exists(phrases()));
}

TEST(PhraseFileToast, ErrorsAreErrorToasts) {
  EXPECT_EQ(phrase_file_toast(std::string("Imported 2")), (ToastResult{false, "Imported 2"}));
  EXPECT_EQ(phrase_file_toast(std::unexpected(std::string("写短语库失败：x"))), (ToastResult{true, "写短语库失败：x"}));
}

}  // namespace
}  // namespace tavn::settings_window
