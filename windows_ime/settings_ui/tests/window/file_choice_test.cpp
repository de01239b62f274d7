// SPDX-License-Identifier: Apache-2.0
// choose_file: the title by the filter (every use of the actions, in the current interface
// language), the proposal at the desktop, the first chosen path, and a proposed name too long to
// open a dialog with.
#include "window/file_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scripted_file_dialog.h"

namespace tavn::settings_window {
namespace {

// Runs choose_file against a scripted dialog that records each request and gives back the answer
// queued for it, so no real dialog opens. A prompt's direction and filter select a catalog key,
// the key's text in the process language becomes the title, and the rest of the prompt is passed
// on with the desktop folder. Both the process language and XDG_DESKTOP_DIR are shared by the
// whole process, so the fixture saves them before a test and restores them afterwards.
constexpr WindowHandle kOwner{91};

// The braces fill FileDialogPrompt by position. Four of the five values are strings, so swapping
// two of them would still compile.
FileDialogPrompt prompt(bool save, std::string name, std::string description, std::string pattern,
                        std::string extension) {
  return {save, std::move(name), std::move(description), std::move(pattern), std::move(extension)};
}

class FileChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_language_ = process_ui_language();
    const char* desktop = std::getenv("XDG_DESKTOP_DIR");
    // The value is copied because a later setenv may invalidate the pointer from getenv. No value
    // means the variable was unset, which is not the same as empty.
    previous_desktop_ = desktop ? std::optional<std::string>(desktop) : std::nullopt;
    ::setenv("XDG_DESKTOP_DIR", "/home/u/Schreibtisch", 1);
  }
  void TearDown() override {
    set_process_ui_language(previous_language_);
    // A variable that was unset is removed again instead of being left as an empty string.
    if (previous_desktop_) {
      ::setenv("XDG_DESKTOP_DIR", previous_desktop_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DESKTOP_DIR");
    }
  }
  testing::ScopedScriptedFileDialog dialog_;
  UiLanguage previous_language_ = UiLanguage::System;
  std::optional<std::string> previous_desktop_;
};

TEST_F(FileChoiceTest, TheTitleFollowsTheFilter) {
  struct Case {
    FileDialogPrompt prompt;
    std::string key;
  };
  // The direction alone can change the key: the *.tsv filter gives the export title when saving
  // and the import title when opening. The last row shows a filter with no title of its own
  // falling back to the picture title.
  const Case cases[] = {
      {prompt(true, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv"), "item.phrase.export"},
      {prompt(false, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv"), "item.phrase.import"},
      {prompt(true, "TavnType-lexicon-zh.json", "JSON (*.json)", "*.json", "json"), "item.lexicon.export_json"},
      {prompt(false, "TavnType-lexicon-zh.json", "JSON (*.json)", "*.json", "json"), "item.lexicon.import_json"},
      {prompt(true, "report.txt", "Text (*.txt)", "*.txt", "txt"), "item.tr.pdf_export"},
      // Only that exact description is the document export; a blank more is another txt.
      {prompt(true, "report.txt", "Text (*.txt) ", "*.txt", "txt"), "item.lexicon.export_txt"},
      {prompt(true, "TavnType-lexicon-zh.txt", "Text (*.txt;*.tsv)", "*.txt;*.tsv", "txt"), "item.lexicon.export_txt"},
      {prompt(false, "document.pdf", "PDF (*.pdf)", "*.pdf", "pdf"), "item.tr.img_pdf"},
      {prompt(false, "app.exe", "Executable (*.exe)", "*.exe", "exe"), "item.apps.browse"},
      {prompt(false, "image.png", "PNG / JPEG / BMP", "*.png;*.jpg;*.jpeg;*.bmp", "png"), "item.tr.img_file"},
      {prompt(false, "x", "Any", "*", ""), "item.tr.img_file"},
  };
  // The key must be the same in both languages and only its text may differ. With 11 rows,
  // requests 0 to 10 are English and request 11 is the first row again in Chinese, which the
  // comparison after the loops relies on.
  for (const UiLanguage language : {UiLanguage::En, UiLanguage::Zh}) {
    set_process_ui_language(language);
    const UiTables tables = ui_string_tables(language);
    for (const Case& c : cases) {
      EXPECT_EQ(file_dialog_title_key(c.prompt), c.key) << c.prompt.filter_name;
      // One answer is queued for each call. A cancelled dialog still records its request, which is
      // what the checks below read.
      dialog_->cancel();
      EXPECT_EQ(choose_file(kOwner, c.prompt), std::nullopt);
      // Stops the test here, since back() on an empty list is undefined.
      ASSERT_FALSE(dialog_->requests.empty());
      const settings_platform::FileDialogRequest& asked = dialog_->requests.back();
      EXPECT_EQ(asked.title, localized_text(tables, c.key)) << c.key;
      // If a lookup gave back a missing key as its own text, the comparison above would still
      // pass; this one would not.
      EXPECT_NE(asked.title, c.key) << "the catalog has a text for " << c.key;
      EXPECT_EQ(asked.save, c.prompt.save);
      EXPECT_EQ(asked.filter_patterns, c.prompt.filter_patterns);
      EXPECT_EQ(asked.default_extension, c.prompt.default_extension);
    }
  }
  // The two languages give different titles: the lookup is in the current one.
  EXPECT_NE(dialog_->requests.front().title, dialog_->requests[std::size(cases)].title);
}

TEST_F(FileChoiceTest, TheProposalIsAtTheDesktopAndTheFirstPathIsTaken) {
  // Two paths are answered although the request asks for a single one, to show that the rest are
  // ignored.
  dialog_->answer(std::vector<std::filesystem::path>{"/tmp/a.tsv", "/tmp/b.tsv"});
  EXPECT_EQ(choose_file(kOwner, prompt(true, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv")),
            std::filesystem::path("/tmp/a.tsv"));
  ASSERT_EQ(dialog_->requests.size(), 1U);
  EXPECT_EQ(dialog_->requests[0].folder, std::filesystem::path("/home/u/Schreibtisch"));
  EXPECT_EQ(dialog_->requests[0].file_name, "TavnType-phrases.tsv");
  EXPECT_EQ(dialog_->requests[0].owner, kOwner);
  EXPECT_FALSE(dialog_->requests[0].multiple);

  // A failed dialog and an empty answer are none.
  dialog_->fail();
  EXPECT_EQ(choose_file(kOwner, prompt(false, "a.pdf", "PDF (*.pdf)", "*.pdf", "pdf")), std::nullopt);
  dialog_->answer(std::vector<std::filesystem::path>{});
  EXPECT_EQ(choose_file(kOwner, prompt(false, "a.pdf", "PDF (*.pdf)", "*.pdf", "pdf")), std::nullopt);
}

TEST_F(FileChoiceTest, AProposedNameOverTheLimitOpensNothing) {
  // Four characters are left for ".txt", so the first name is exactly at the limit and the one
  // with the extra "x" is one over. The parentheses matter: braces would make a string of two
  // characters.
  const std::string longest(kLongestProposedName - 4, 'n');
  dialog_->answer(std::filesystem::path("/tmp/kept.txt"));
  EXPECT_EQ(choose_file(kOwner, prompt(true, longest + ".txt", "Text (*.txt)", "*.txt", "txt")),
            std::filesystem::path("/tmp/kept.txt"));
  // An answer is waiting, so the empty result cannot come from a script that has run out. The
  // request count and the unused answer then tell a refusal before the dialog from a cancelled
  // dialog.
  dialog_->answer(std::filesystem::path("/tmp/never.txt"));
  EXPECT_EQ(choose_file(kOwner, prompt(true, longest + "x.txt", "Text (*.txt)", "*.txt", "txt")), std::nullopt);
  EXPECT_EQ(dialog_->requests.size(), 1U);
  EXPECT_EQ(dialog_->unused_answers(), 1U) << "the dialog was never asked";
}

}  // namespace
}  // namespace tavn::settings_window
