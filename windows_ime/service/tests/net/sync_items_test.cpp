// SPDX-License-Identifier: Apache-2.0
// The sync service's records read leniently: what is skipped, what defaults, which numbers count.
#include "net/sync_items.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

JsonValue json(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonValue());
}

TEST(SyncItems, RemotePhrasesSkipElementsWithoutAUsableIdAndCountOnlyIntegers) {
  const JsonValue items = json(R"([
    {"id":"a","text":"x","shortcut":"nh","sort_order":-4,"pinned":true,"rev":9,"deleted":false,"more":1},
    {"id":""}, {"id":7}, "text", null,
    {"id":"b","sort_order":3.5,"rev":1e3,"pinned":"yes","deleted":true},
    {"id":"c","sort_order":9223372036854775808,"rev":-9223372036854775808}
  ])");
  const std::vector<RemotePhrase> phrases = read_remote_phrases(items.items);
  ASSERT_EQ(phrases.size(), 3u);
  EXPECT_EQ(phrases[0], (RemotePhrase{"a", "x", "nh", -4, true, 9, false}));
  EXPECT_EQ(phrases[1], (RemotePhrase{"b", "", "", 0, false, 0, true}));
  EXPECT_EQ(phrases[2], (RemotePhrase{"c", "", "", 0, false, INT64_MIN, false}));
}

TEST(SyncItems, EveryClipAndDeviceElementGivesARecord) {
  const JsonValue clips = json(R"([{"id":5,"device_id":"d1","content":"hi","created_at":"2024-05-01T08:30:00Z"}, 3,
                                   {"id":"9","content":7}])");
  EXPECT_EQ(read_remote_clips(clips.items),
            (std::vector<RemoteClip>{{5, "d1", "hi", "2024-05-01T08:30:00Z"}, {}, {0, "", "", ""}}));
  const JsonValue devices = json(R"([{"device_id":"d1","platform":"windows","name":"","current":true},
                                     {"platform":"mac","name":"书房","revoked":true}, []])");
  const std::vector<DeviceEntry> entries = read_device_entries(devices.items);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (DeviceEntry{"d1", "windows", "", "", "", true, false}));
  EXPECT_EQ(device_label(entries[0]), "windows");
  EXPECT_EQ(device_label(entries[1]), "书房");
  EXPECT_EQ(entries[1].device_id, "");
  EXPECT_EQ(entries[2], DeviceEntry{});
}

TEST(SyncItems, ListsComeFromItemsOrABareArrayAndRevFromAnIntegerOnly) {
  EXPECT_EQ(answer_items(json(R"({"items":[1,2]})"))->size(), 2u);
  EXPECT_EQ(answer_items(json("[1]"))->size(), 1u);
  EXPECT_EQ(answer_items(json(R"({"items":{}})")), nullptr);
  EXPECT_EQ(answer_items(json(R"({})")), nullptr);
  EXPECT_EQ(answer_items(json("3")), nullptr);
  const struct {
    const char* answer;
    std::int64_t rev;
  } revs[] = {{R"({"rev":12})", 12}, {"{}", 0}, {R"({"rev":-3})", -3}, {R"({"rev":1.0})", 0},
              {R"({"rev":"12"})", 0}, {"[12]", 0}, {R"({"rev":9223372036854775807})", INT64_MAX}};
  for (const auto& c : revs) EXPECT_EQ(answer_rev(json(c.answer)), c.rev) << c.answer;
}

TEST(SyncItems, AFeatureIsOnOnlyWhereTheAnswerSaysTrue) {
  EXPECT_EQ(read_sync_health_answer(json(R"({"devices":true,"clip":1,"phrases":true,"lexicon":true,"ws":true})")),
            (SyncHealth{true, false, false, true, true}));
  EXPECT_EQ(read_sync_health_answer(json(R"({"phrases_v2":true})")), (SyncHealth{false, false, true, false, false}));
  EXPECT_EQ(read_sync_health_answer(json(R"([true,true])")), SyncHealth{});
}

}  // namespace
}  // namespace tavn
