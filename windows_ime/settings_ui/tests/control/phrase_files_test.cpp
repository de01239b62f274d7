// SPDX-License-Identifier: Apache-2.0
// The phrase list's import and export in the window's texts: the import's count with its two
// optional parts, each failure's text, and the operations over a folder with the program's own
// phrase ids.
#include "control/phrase_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phrase/phrase_file.h"
#include "shell/phrase_id.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

const UiTables kEnglish = ui_string_tables(UiLanguage::En);

TEST(PhraseFileTexts, ImportedCountWithReplacedAndMalformedParts) {
  struct Case {
    PhraseImportCounts counts;
    std::string text;
  };
  const Case cases[] = {
      {{3, 0, 0}, "Imported 3"},
      {{0, 0, 0}, "Imported 0"},
      {{1, 2, 0}, "Imported 3 (2 with the same shortcut were replaced)"},
      {{0, 0, 4}, "Imported 0; 4 malformed lines were skipped"},
      {{2, 1, 1}, "Imported 3 (1 with the same shortcut were replaced); 1 malformed lines were skipped"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phrases_imported_text(kEnglish, c.counts), c.text);
  }
  // The separators are the catalog's, in each language.
  EXPECT_EQ(phrases_imported_text(ui_string_tables(UiLanguage::Zh), {2, 1, 1}),
            "已导入 3 条(其中 1 条同码覆盖)；跳过 1 行格式错误的内容");
}

TEST(PhraseFileTexts, FailuresByTheStepThatFailed) {
  struct Case {
    PhraseFileError error;
    std::string text;
  };
  const Case cases[] = {
      {{PhraseFileStep::ReadChosen, "reason"}, "Could not read the file: reason"},
      {{PhraseFileStep::ReadPhrases, "why"}, "Could not read the file: why"},
      {{PhraseFileStep::WriteChosen, "full"}, "Could not write the file: full"},
      {{PhraseFileStep::WritePhrases, "写短语库失败：x"}, "写短语库失败：x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phrase_file_error_text(kEnglish, c.error), c.text);
  }
}

class PhraseFilesTest : public testdata::TempDirTest {
 protected:
  fs::path phrases() const { return dir_ / "phrases.tsv"; }
  fs::path chosen() const { return dir_ / "chosen.tsv"; }
};

TEST_F(PhraseFilesTest, ImportGivesNewPhrasesTheProgramsIds) {
  write_file(chosen(), "# TavnType phrases v2\nOne\tone\nTwo\nTwo\n\t\n\tno text\n");
  const auto imported = import_phrases_tsv(phrases(), chosen(), kEnglish);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(*imported, "Imported 3 (1 with the same shortcut were replaced); 1 malformed lines were skipped");
  const PhrasesText list = parse_phrases_text(read_file(phrases()));
  ASSERT_EQ(list.table.size(), 2u);
  for (const auto& [id, phrase] : list.table) {
    ASSERT_EQ(id.size(), settings_shell::kPhraseIdLength);
    EXPECT_TRUE(id.starts_with("p_")) << id;
    EXPECT_EQ(id.find_first_not_of(settings_shell::kPhraseIdAlphabet, 2), std::string::npos) << id;
  }
}

TEST_F(PhraseFilesTest, FailuresInTheWindowsTexts) {
  write_file(chosen(), "a\t\xFF\n");
  EXPECT_EQ(import_phrases_tsv(phrases(), chosen(), kEnglish).error(),
            "Could not read the file: invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_FALSE(fs::exists(phrases()));

  const std::string not_utf8 = std::string(kPhrasesFirstLine) + "a\t\xFF\t\t0\t0\t0\n";
  write_file(phrases(), not_utf8);
  write_file(chosen(), "a\tA\n");
  EXPECT_EQ(import_phrases_tsv(phrases(), chosen(), kEnglish).error(), "写短语库失败：短语库文件不是 UTF-8，未改动");
  EXPECT_EQ(read_file(phrases()), not_utf8);

  fs::remove(phrases());
  EXPECT_EQ(export_phrases_tsv(phrases(), dir_ / "gone" / "out.tsv", kEnglish).error(),
            "Could not write the file: No such file or directory (os error 2)");
}

TEST_F(PhraseFilesTest, ExportCountsThePhrases) {
  write_file(phrases(), std::string(kPhrasesFirstLine) + "a\tA\t\t0\t0\t0\nb\tB\tbb\t1\t1\t0\n");
  EXPECT_EQ(export_phrases_tsv(phrases(), chosen(), kEnglish), "Exported 2 phrases");
  EXPECT_EQ(read_file(chosen()), std::string(kPhrasesExportFirstLine) + "A\t\t0\nB\tbb\t1\n");
}

}  // namespace
}  // namespace tavn::settings_control
