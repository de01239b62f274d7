// SPDX-License-Identifier: Apache-2.0
// An edit carried onto a fresher record: only the keys the editor changed move, and the two keys
// with writers of their own always keep the fresher record's values.
#include "settings/settings_edit.h"

#include <gtest/gtest.h>

#include "settings_fixture/settings_fixture.h"

namespace tavn {
namespace {

TEST(SettingsEditTest, OnlyTheChangedKeysMoveOntoTheFreshRecord) {
  const Settings base;
  Settings edited = base;
  edited.win_font_size = 22;
  edited.win_english_apps = {"code.exe"};
  edited.recall.morph = !base.recall.morph;

  // Someone else changed every key meanwhile.
  Settings fresh = testdata::full_settings_record();
  const Settings before = fresh;
  apply_changed_keys(fresh, base, edited);

  Settings expected = before;
  expected.win_font_size = 22;
  expected.win_english_apps = {"code.exe"};
  expected.recall = edited.recall;  // one key: the whole group goes
  EXPECT_EQ(fresh, expected);
}

TEST(SettingsEditTest, AnUnchangedEditLeavesTheFreshRecordAsItIs) {
  const Settings base = testdata::full_settings_record();
  Settings fresh;
  apply_changed_keys(fresh, base, base);
  EXPECT_EQ(fresh, Settings{});
}

TEST(SettingsEditTest, TheOwnWriterKeysComeFromTheFile) {
  Settings file;
  file.input_language = "mn_cyrl";
  file.status_bar_origin = StatusBarPosition{5, 6};
  Settings record = testdata::full_settings_record();
  keep_own_writer_keys(record, file);
  Settings expected = testdata::full_settings_record();
  expected.input_language = "mn_cyrl";
  expected.status_bar_origin = StatusBarPosition{5, 6};
  EXPECT_EQ(record, expected);

  // An absent position in the file stays absent.
  keep_own_writer_keys(record, Settings{});
  EXPECT_FALSE(record.status_bar_origin.has_value());
  EXPECT_EQ(record.input_language, "zh");
}

}  // namespace
}  // namespace tavn
