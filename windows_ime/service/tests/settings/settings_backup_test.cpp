// SPDX-License-Identifier: Apache-2.0
// The backup form of the settings, the value-tree reader beside the settings.json reader, and the
// merge of a backup's settings into a record.
#include "settings/settings_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "recording_log.h"
#include "settings/settings_file.h"
#include "settings_fixture/settings_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks the settings as they travel through a backup: serialize_settings turns a record into a
// JSON tree, settings_visit_map reads such a tree into a new record, and settings_from_json_value
// merges one into an existing record. The default form is compared with a golden file kept beside
// this source, and a fuller record must survive the trip out and back. Reader and merge then run
// over tables of small JSON objects, comparing results, error texts and, for the reader, warnings.
fs::path golden_path() { return fs::path(__FILE__).parent_path() / "golden" / "default_backup_form.json"; }

// Text that does not parse is reported as a failure and replaced by a default value, so the caller
// goes on. Repeated members have to survive parsing, because the duplicate cases below depend on
// seeing both.
JsonValue parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(JsonValue{});
}

std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const JsonMember& member : object.members) keys.push_back(member.key);
  return keys;
}

// The sort check alone lets equal neighbours pass, so the second check is what rules out a
// repeated key; it looks only at neighbours, which is enough once the keys are sorted.
void expect_byte_order(const JsonValue& object) {
  const std::vector<std::string> keys = keys_of(object);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(SettingsBackupForm, TheDefaultRecordsFormHoldsEveryKeyInByteOrderAtEveryLevel) {
  const JsonValue form = serialize_settings(Settings{});
  ASSERT_TRUE(form.is_object());
  // Pins the number of top-level keys: adding or removing a setting means changing this count and
  // the golden file together.
  EXPECT_EQ(form.members.size(), 76u);
  expect_byte_order(form);
  const JsonValue* recall = form.find("recall");
  ASSERT_NE(recall, nullptr);
  EXPECT_EQ(keys_of(*recall), (std::vector<std::string>{"abbrev", "morph", "num_assoc", "phrase_assoc",
                                                         "translit_fuzzy", "typo_correction"}));
  for (const JsonMember& member : recall->members) EXPECT_TRUE(member.value.is_bool() && member.value.boolean);
  const JsonValue* shortcuts = form.find("shortcuts");
  ASSERT_NE(shortcuts, nullptr);
  EXPECT_EQ(shortcuts->members.size(), 11u);
  expect_byte_order(*shortcuts);
  for (const JsonMember& member : shortcuts->members) EXPECT_TRUE(member.value.is_string());
  EXPECT_EQ(shortcuts->find("toggle_lang")->text, "Ctrl+Space");

  const std::string text = backup_json_text(form);
  // With the variable set, the golden file is rewritten just before it is read, so the comparison
  // then only checks the file against itself. A real check needs a run without it.
  if (std::getenv("TAVN_GOLDEN_WRITE") != nullptr) testdata::write_file(golden_path(), text);
  EXPECT_EQ(text, testdata::read_file(golden_path()));
}

TEST(SettingsBackupForm, EachValueIsWhatSettingsJsonHoldsAndReadsBackToTheRecord) {
  const Settings record = testdata::full_settings_record();
  const JsonValue form = serialize_settings(record);
  EXPECT_EQ(backup_json_text(*form.find("status_bar_origin")), "[-120,840]");
  // An absent position is written as null instead of being left out, so the key is there in either
  // case.
  EXPECT_EQ(backup_json_text(*serialize_settings(Settings{}).find("status_bar_origin")), "null");
  EXPECT_EQ(backup_json_text(*form.find("skin")), "\"berry_bubble\"");
  EXPECT_EQ(backup_json_text(*form.find("win_font_size")), "24");
  EXPECT_EQ(backup_json_text(*form.find("phrase_presets_seeded")), R"(["zh","mvf","mn_cyrl"])");
  RecordingLog log;
  // Reads back the very tree that was written. A key dropped or altered on either side shows as a
  // difference, provided the record's value for it is not the default.
  auto read = settings_visit_map(form.members, log);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, record);
  EXPECT_TRUE(log.lines.empty());
}

// The same members read by both front ends: the same record, but faults and warnings in byte order
// of the names rather than in the order written.
TEST(SettingsVisitMap, ReadsAsTheTextReaderButInByteOrder) {
  struct Case {
    const char* object;
    std::string value_tree_error;  // empty: both read
    std::string text_error;
    std::vector<std::string> value_tree_warnings;
  };
  const std::string warn = std::string(kUnusableSettingValueWarning);
  // In the first row both members are faulty: the tree reader meets learning_enabled first by
  // name, the text reader win_font_size first by position, so each reports a different fault. An
  // unknown variant costs only a warning and an unknown key not even that, while a wrong type, a
  // fraction or a repeated field fails the whole read.
  const std::vector<Case> cases = {
      {R"({"win_font_size": "x", "learning_enabled": "y"})",
       "learning_enabled: invalid type: string \"y\", expected a boolean",
       "win_font_size: invalid type: string \"x\", expected u8", {}},
      {R"({"skin": "plaid", "backdrop": "fog", "theme": "dark"})", "", "",
       {warn + "unknown variant \"fog\", expected one of \"none\", \"grassland\", \"snowland\", \"tianshan\", "
               "\"desert\", \"starry\", \"aurora\", \"mist\", \"linen\", \"tide\", \"dusk\" or \"garden\"",
        warn + "unknown variant \"plaid\", expected one of \"paper\", \"indigo\", \"pine\", \"sand\", \"minimal\", "
               "\"grassland\", \"snowland\", \"tianshan\", \"desert\", \"starry\", \"cloud_bubble\", "
               "\"mint_bubble\" or \"berry_bubble\""}},
      {R"({"a_later_key": [1], "zh_fuzzy_mask": 5})", "", "", {}},
      {R"({"theme": "dark", "theme": "light"})", "duplicate field `theme`", "duplicate field `theme`", {}},
      {R"({"panel_padding": 18.5})", "panel_padding: invalid value: number `18.5`, expected u8",
       "panel_padding: invalid value: number `18.5`, expected u8", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const JsonValue object = parsed(c.object);
    RecordingLog tree_log;
    RecordingLog text_log;
    auto tree = settings_visit_map(object.members, tree_log);
    auto text = settings_text_visit_map(object.members, text_log);
    if (c.value_tree_error.empty()) {
      ASSERT_TRUE(tree) << tree.error();
      ASSERT_TRUE(text) << text.error();
      EXPECT_EQ(*tree, *text);
    } else {
      ASSERT_FALSE(tree);
      ASSERT_FALSE(text);
      EXPECT_EQ(tree.error(), c.value_tree_error);
      EXPECT_EQ(text.error(), c.text_error);
    }
    std::vector<std::string> warnings;
    for (const auto& [level, line] : tree_log.lines) {
      EXPECT_EQ(level, LogLevel::Warn);
      warnings.push_back(line);
    }
    EXPECT_EQ(warnings, c.value_tree_warnings);
    // Only the number of warnings is compared, since the text reader may give the same ones in
    // another order.
    EXPECT_EQ(tree_log.lines.size(), text_log.lines.size());
  }
}

TEST(SettingsFromJsonValue, MergesKnownMembersNormalisesAndTellsWhetherTheRecordChanged) {
  // The values are picked to differ from those in the first backup below, so a device-bound key
  // that was wrongly taken over would show.
  Settings device;
  device.input_language = "mn_cyrl";
  device.backdrop = Backdrop::Grassland;
  device.theme = ThemeMode::Light;
  struct Case {
    const char* backup;
    // Three results are told apart: true for a changed record, false for a merge that worked but
    // changed nothing, and an error.
    Result<bool> outcome;
    std::function<void(Settings&)> expected_change;
  };
  // The first row names only keys that stay with the device, so nothing changes. Values are
  // normalised after the merge: a font size of 40 ends as 32. Of a repeated key the last one wins,
  // 20 after 8, where settings_visit_map would refuse it. A nested group moves member by member,
  // so recall keeps its other switches.
  const std::vector<Case> cases = {
      {R"({"input_language": "zh", "backdrop": "mist", "status_bar_origin": [1, 2], "api_base_url": "https://x.example"})",
       false, {}},
      {R"({"a_key_of_a_later_version": {"deep": [true]}})", false, {}},
      {R"({})", false, {}},
      {R"({"theme": "light"})", false, {}},
      {R"({"theme": "dark"})", true, [](Settings& s) { s.theme = ThemeMode::Dark; }},
      {R"({"win_font_size": 40})", true, [](Settings& s) { s.win_font_size = 32; }},
      {R"({"win_font_size": 8, "win_font_size": 20})", true, [](Settings& s) { s.win_font_size = 20; }},
      {R"({"recall": {"morph": false}})", true, [](Settings& s) { s.recall.morph = false; }},
      {R"({"shortcuts": {"emoji": "Ctrl+Alt+E"}})", true, [](Settings& s) { s.shortcuts.emoji = {0x45, kShortcutCtrl | kShortcutAlt}; }},
      {R"({"win_font_size": -1})", fail("备份设置格式无效：win_font_size: invalid value: integer `-1`, expected u8"), {}},
      {R"({"win_font_size": 18.5})", fail("备份设置格式无效：win_font_size: invalid value: number `18.5`, expected u8"), {}},
      {R"({"learning_enabled": "false", "theme": "dark"})",
       fail("备份设置格式无效：learning_enabled: invalid type: string \"false\", expected a boolean"), {}},
      {R"("dark")", fail("备份设置格式无效：invalid type: string \"dark\", expected struct Settings"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backup);
    // Each case merges into its own copy, so device stays the reference for the comparison at the
    // end.
    Settings record = device;
    NullLogSink log;
    const Result<bool> outcome = settings_from_json_value(record, parsed(c.backup), log);
    EXPECT_EQ(outcome, c.outcome) << (outcome ? "" : outcome.error());
    Settings expected = device;
    // An empty function means that the record must equal device. This covers the failures too: the
    // row with a bad learning_enabled also holds a valid theme, which must not have been applied.
    // Calling an empty std::function would throw, hence the test.
    if (c.expected_change) c.expected_change(expected);
    EXPECT_EQ(record, expected);
  }
}

}  // namespace
}  // namespace tavn
