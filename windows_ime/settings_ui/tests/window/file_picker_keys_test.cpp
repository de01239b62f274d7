// SPDX-License-Identifier: Apache-2.0
// The in-window file picker over a real temporary folder, driven by its keys: what it lists, what
// an open and a save accept, and how the keys move through the folders.
#include "window/file_picker_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/window_system/window_types.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_window {
namespace {

using picker_decision::Answer;
using picker_decision::AskOverwrite;
using picker_decision::Cancel;

class FilePickerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() / "root";
    std::filesystem::create_directories(root_ / "beta");
    std::filesystem::create_directories(root_ / "Alpha");
    std::filesystem::create_directories(root_ / ".hidden_folder");
    std::filesystem::create_directories(root_ / "folder.tsv");
    for (const char* name : {"b.tsv", "a.TSV", ".secret.tsv", "notes.txt", "c.tsv"}) touch(root_ / name);
  }
  static void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

  settings_platform::FileDialogRequest request(bool save, std::string name = "TavnType-phrases.tsv") const {
    settings_platform::FileDialogRequest r;
    r.title = "Import";
    r.filter_name = "TSV (*.tsv)";
    r.filter_patterns = "*.tsv";
    r.default_extension = "tsv";
    r.folder = root_;
    r.file_name = std::move(name);
    r.save = save;
    return r;
  }
  static std::vector<std::string> names(const FilePicker& picker) {
    std::vector<std::string> shown;
    for (const FolderEntry& entry : picker.entries) shown.push_back(entry.name + (entry.folder ? "/" : ""));
    return shown;
  }
  static void press(FilePicker& picker, std::uint32_t key) { EXPECT_TRUE(picker_key_down(picker, key, true)) << key; }
  // What the path field holds when the picker next looks at it.
  static void type(FilePicker& picker, std::string text) { take_typed_path(picker, std::move(text)); }

  testdata::TempDir dir_;
  std::filesystem::path root_;
};

TEST_F(FilePickerKeysTest, FoldersFirstThenMatchingFilesByNameWithoutDotFiles) {
  const FilePicker picker = open_file_picker(request(false));
  EXPECT_EQ(names(picker), (std::vector<std::string>{"Alpha/", "beta/", "folder.tsv/", "a.TSV", "b.tsv", "c.tsv"}));
  EXPECT_EQ(picker.path_text, (root_ / "TavnType-phrases.tsv").string());
  EXPECT_FALSE(picker.selected);
}

TEST_F(FilePickerKeysTest, OpenRefusesAFolderAndAMissingFileAndTakesAnExistingOne) {
  FilePicker picker = open_file_picker(request(false));
  // The proposed name does not exist: Enter leaves the picker open.
  press(picker, kVkReturn);
  EXPECT_FALSE(picker.decision);
  // A folder named like a match is gone into, not answered.
  type(picker, (root_ / "folder.tsv").string());
  press(picker, kVkReturn);
  EXPECT_FALSE(picker.decision);
  EXPECT_EQ(picker.folder, root_ / "folder.tsv");
  ASSERT_TRUE(picker_key_down(picker, kVkBack, true));  // the name is empty: up again
  EXPECT_EQ(picker.folder, root_);
  EXPECT_EQ(picker.selected, std::optional<std::size_t>(2));  // the folder just left
  // Down to the first file, then Enter.
  press(picker, kVkDown);
  EXPECT_EQ(picker.path_text, (root_ / "a.TSV").string());
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "a.TSV"}}));
}

TEST_F(FilePickerKeysTest, SaveAsksBeforeOverwritingAndAddsTheExtension) {
  FilePicker picker = open_file_picker(request(true, "b"));
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(AskOverwrite{root_ / "b.tsv"}));

  picker = open_file_picker(request(true, "new"));
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "new.tsv"}}));

  // A missing folder is not saved into; an empty name is not saved.
  picker = open_file_picker(request(true));
  type(picker, (root_ / "missing" / "x.tsv").string());
  press(picker, kVkReturn);
  EXPECT_FALSE(picker.decision);
  type(picker, root_.string() + "/");
  press(picker, kVkReturn);
  EXPECT_FALSE(picker.decision);
}

TEST_F(FilePickerKeysTest, EnterOpensASelectedFolderAndBackspaceOnAnEmptyNameGoesUp) {
  FilePicker picker = open_file_picker(request(true));
  press(picker, kVkDown);
  press(picker, kVkDown);  // beta
  press(picker, kVkReturn);
  EXPECT_EQ(picker.folder, root_ / "beta");
  EXPECT_FALSE(picker.decision);
  // A save keeps its name across folders; with it there Backspace is the field's.
  EXPECT_EQ(picker.path_text, (root_ / "beta" / "TavnType-phrases.tsv").string());
  EXPECT_FALSE(picker_key_down(picker, kVkBack, true));
  EXPECT_EQ(picker.folder, root_ / "beta");
  type(picker, (root_ / "beta").string() + "/");
  press(picker, kVkBack);
  EXPECT_EQ(picker.folder, root_);
  EXPECT_EQ(picker.selected, std::optional<std::size_t>(1));  // the folder just left
  // Up and Down stay inside the list.
  for (int i = 0; i < 20; ++i) press(picker, kVkDown);
  EXPECT_EQ(picker.selected, std::optional<std::size_t>(picker.entries.size() - 1));
  for (int i = 0; i < 20; ++i) press(picker, kVkUp);
  EXPECT_EQ(picker.selected, std::optional<std::size_t>(0));
  press(picker, kVkEscape);
  EXPECT_EQ(picker.decision, PickerDecision(Cancel{}));

  // A name typed after a folder was selected is what Enter takes.
  picker = open_file_picker(request(true));
  press(picker, kVkDown);
  press(picker, kVkDown);  // beta
  type(picker, (root_ / "typed.tsv").string());
  press(picker, kVkReturn);
  EXPECT_EQ(picker.folder, root_);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "typed.tsv"}}));
}

TEST_F(FilePickerKeysTest, MultipleChoiceTogglesFilesAndAnswersTheList) {
  settings_platform::FileDialogRequest r = request(false);
  r.multiple = true;
  FilePicker picker = open_file_picker(r);
  for (int i = 0; i < 4; ++i) press(picker, kVkDown);  // a.TSV
  // Space in the path field is typed there.
  EXPECT_FALSE(picker_key_down(picker, kVkSpace, true));
  EXPECT_TRUE(picker_key_down(picker, kVkSpace, false));
  press(picker, kVkDown);
  press(picker, kVkDown);  // c.tsv
  EXPECT_TRUE(picker_key_down(picker, kVkSpace, false));
  press(picker, kVkUp);  // b.tsv selected, not toggled
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "a.TSV", root_ / "c.tsv"}}));

  // Nothing toggled: the selected file.
  picker = open_file_picker(r);
  for (int i = 0; i < 5; ++i) press(picker, kVkDown);
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "b.tsv"}}));

  // A toggled file removed after the folder was listed is not chosen.
  picker = open_file_picker(r);
  for (int i = 0; i < 4; ++i) press(picker, kVkDown);  // a.TSV
  EXPECT_TRUE(picker_key_down(picker, kVkSpace, false));
  press(picker, kVkDown);
  press(picker, kVkDown);  // c.tsv
  EXPECT_TRUE(picker_key_down(picker, kVkSpace, false));
  std::filesystem::remove(root_ / "c.tsv");
  press(picker, kVkReturn);
  EXPECT_EQ(picker.decision, PickerDecision(Answer{{root_ / "a.TSV"}}));
}

TEST_F(FilePickerKeysTest, AnUnreadableFolderShowsNothing) {
  settings_platform::FileDialogRequest r = request(false);
  r.folder = root_ / "nowhere";
  const FilePicker picker = open_file_picker(r);
  EXPECT_TRUE(picker.entries.empty());
  EXPECT_EQ(picker.folder, root_ / "nowhere");
}

}  // namespace
}  // namespace tavn::settings_window
