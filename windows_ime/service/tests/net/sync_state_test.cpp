// SPDX-License-Identifier: Apache-2.0
// sync_state.json: the exact text written, what a reading accepts, and what voids it as a whole.
#include "net/sync_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <ostream>

#include "../settings/recording_log.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

}  // namespace

// A state in a failure message is its file text.
void PrintTo(const SyncState& state, std::ostream* out) { *out << sync_state_text(state); }

namespace {

constexpr std::string_view kExample =
    R"({"clip_after_id":42,"phrases_rev":7,"phrases_synced":{},"lexicon_rev":{"zh":3},"device_names":{},)"
    R"("last_auto_backup":0})";

SyncState full_state() {
  SyncState state;
  state.clip_after_id = INT64_MIN;
  state.phrases_rev = -7;
  state.phrases_synced = {
      {"p2", PhraseSnapshot{"line\nquote\"back\\slash\ttab\x01", "nh", INT64_MAX, true}},
      {"p1", PhraseSnapshot{"你好，世界😀", "", -3, false}},
      {"é", PhraseSnapshot{"", "x", 0, false}},
  };
  state.lexicon_rev = {{"zh", 3}, {"mvf", -1}, {"mn_cyrl", INT64_MAX}};
  state.device_names = {{"d2", "书房"}, {"", "windows"}, {"d1", "a\x7f" "b"}};
  state.last_auto_backup = UINT64_MAX;
  return state;
}

constexpr std::string_view kFullText =
    R"({"clip_after_id":-9223372036854775808,"phrases_rev":-7,"phrases_synced":{)"
    R"("p1":{"text":"你好，世界😀","shortcut":"","sort_order":-3,"pinned":false},)"
    R"("p2":{"text":"line\nquote\"back\\slash\ttab\u0001","shortcut":"nh","sort_order":9223372036854775807,)"
    R"("pinned":true},"é":{"text":"","shortcut":"x","sort_order":0,"pinned":false}},)"
    R"("lexicon_rev":{"mn_cyrl":9223372036854775807,"mvf":-1,"zh":3},)"
    "\"device_names\":{\"\":\"windows\",\"d1\":\"a\x7f" R"(b","d2":"书房"},)"
    R"("last_auto_backup":18446744073709551615})";

TEST(SyncStateText, TheExampleRoundTripsByteForByte) {
  const SyncState state = parse_sync_state(kExample);
  EXPECT_EQ(state.clip_after_id, 42);
  EXPECT_EQ(state.phrases_rev, 7);
  EXPECT_EQ(state.lexicon_rev, (std::map<std::string, std::int64_t>{{"zh", 3}}));
  EXPECT_EQ(sync_state_text(state), kExample);
  EXPECT_EQ(sync_state_text(SyncState{}),
            R"({"clip_after_id":0,"phrases_rev":0,"phrases_synced":{},"lexicon_rev":{},"device_names":{},)"
            R"("last_auto_backup":0})");
}

TEST(SyncStateText, AFullStateIsWrittenInByteOrderAndReadBack) {
  const SyncState state = full_state();
  EXPECT_EQ(sync_state_text(state), kFullText);
  EXPECT_EQ(parse_sync_state(kFullText), state);
}

TEST(SyncStateText, WhatAReadingAccepts) {
  SyncState example;
  example.clip_after_id = 42;
  example.phrases_rev = 7;
  example.lexicon_rev = {{"zh", 3}};
  SyncState snapshot_defaults;
  snapshot_defaults.phrases_synced = {{"a", PhraseSnapshot{}}, {"b", PhraseSnapshot{"t", "", 0, true}}};
  SyncState only_backup;
  only_backup.last_auto_backup = 5;
  const struct {
    const char* name;
    std::string_view text;
    SyncState expected;
  } cases[] = {
      {"the array form", R"([42,7,{},{"zh":3},{},0])", example},
      {"the array form with white space", " [ 42 , 7 , { } , {\"zh\" : 3} , { } , 0 ]\n", example},
      {"keys in another order", R"({"lexicon_rev":{"zh":3},"phrases_rev":7,"clip_after_id":42})", example},
      {"unknown keys skipped, nested ones too",
       R"({"clip_after_id":42,"x":[1,{"y":null}],"phrases_rev":7,"lexicon_rev":{"zh":3},"z":"w"})", example},
      {"snapshot keys missing or unknown",
       R"({"phrases_synced":{"a":{},"b":{"text":"t","extra":[1],"pinned":true}}})", snapshot_defaults},
      {"snapshots are objects in the array form too", R"([0,0,{"a":{},"b":{"pinned":true,"text":"t"}},{},{},0])",
       snapshot_defaults},
      {"only one key", R"({"last_auto_backup":5})", only_backup},
      {"an empty object", "{}", SyncState{}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_sync_state(c.text), c.expected) << c.name;
}

TEST(SyncStateText, AnythingOddVoidsTheWholeState) {
  const char* cases[] = {
      // a key given twice, at every level
      R"({"device_names":{},"clip_after_id":42,"device_names":{}})",
      R"({"clip_after_id":42,"clip_after_id":42})",
      R"({"clip_after_id":42,"lexicon_rev":{"zh":3,"zh":3}})",
      R"({"clip_after_id":42,"device_names":{"d":"a","d":"b"}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{},"a":{}}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"text":"x","text":"x"}}})",
      R"({"clip_after_id":42,"unknown":{"k":1,"k":1}})",
      // wrong types
      R"({"clip_after_id":"42"})",
      R"({"clip_after_id":42,"phrases_rev":null})",
      R"({"clip_after_id":42,"phrases_synced":[]})",
      R"({"clip_after_id":42,"phrases_synced":{"a":[]}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"text":1}}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"shortcut":null}}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"sort_order":"1"}}})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"pinned":1}}})",
      R"({"clip_after_id":42,"lexicon_rev":{"zh":"3"}})",
      R"({"clip_after_id":42,"lexicon_rev":[3]})",
      R"({"clip_after_id":42,"device_names":{"d":1}})",
      R"({"clip_after_id":42,"last_auto_backup":true})",
      // numbers that are not integers of the field's range
      R"({"clip_after_id":42.0})",
      R"({"clip_after_id":4e1})",
      R"({"clip_after_id":9223372036854775808})",
      R"({"clip_after_id":42,"phrases_synced":{"a":{"sort_order":-9223372036854775809}}})",
      R"({"clip_after_id":42,"lexicon_rev":{"zh":0.5}})",
      R"({"clip_after_id":42,"last_auto_backup":-1})",
      R"({"clip_after_id":42,"last_auto_backup":18446744073709551616})",
      // arrays of another length or with a wrong value
      R"([42,7,{},{"zh":3},{}])",
      R"([42,7,{},{"zh":3},{},0,0])",
      R"([])",
      R"([42,7,{},{"zh":3},{},"0"])",
      R"([42,7,{"a":["t","s",1,true]},{},{},0])",
      // not a state at all
      "42",
      "null",
      "",
      R"({"clip_after_id":42} x)",
      R"({"clip_after_id":42)",
      "{\"clip_after_id\":42,\"device_names\":{\"d\":\"\xff\"}}",
  };
  for (const char* text : cases) EXPECT_EQ(parse_sync_state(text), SyncState{}) << text;
}

class SyncStateFile : public ::testing::Test {
 protected:
  testdata::TempDir dir_;
  RecordingLog log_;
};

TEST_F(SyncStateFile, AMissingOrUnreadableFileIsTheDefaultSilently) {
  EXPECT_EQ(read_sync_state(dir_.file("sync_state.json")), SyncState{});
  fs::create_directories(dir_.file("a_folder"));
  EXPECT_EQ(read_sync_state(dir_.file("a_folder")), SyncState{});
  write_file(dir_.file("sync_state.json"), std::string(kExample));
  EXPECT_EQ(read_sync_state(dir_.file("sync_state.json")).clip_after_id, 42);
}

TEST_F(SyncStateFile, AWriteStoresTheWholeStateForThisUserOnly) {
  const fs::path path = dir_.file("sync_state.json");
  write_file(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  write_sync_state(full_state(), path, log_);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(read_file(path), kFullText);
  EXPECT_EQ(read_sync_state(path), full_state());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SyncStateFile, AFailedWriteIsOneWarnLineAndALaterWriteStoresTheState) {
  write_file(dir_.file("blocker"), "a file, not a folder");
  write_sync_state(full_state(), dir_.file("blocker") / "sync_state.json", log_);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].first, LogLevel::Warn);
  const std::string& line = log_.lines[0].second;
  EXPECT_TRUE(line.starts_with("同步水位落盘失败：")) << line;
  EXPECT_GT(line.size(), std::string_view("同步水位落盘失败：").size()) << "the error's text follows";
  // The phrase texts stay out of the log.
  EXPECT_EQ(line.find("你好"), std::string::npos);
  EXPECT_EQ(line.find("line"), std::string::npos);

  const fs::path good = dir_.file("sync_state.json");
  write_sync_state(full_state(), good, log_);
  EXPECT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(read_sync_state(good), full_state());
}

}  // namespace
}  // namespace tavn
