// SPDX-License-Identifier: Apache-2.0
// The readers of the backup replies and the history's texts: every shape a reply may take, the
// fallback keys of the history, and the kilobytes and times its rows show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/backup_replies.h"
#include "control/backup_texts.h"
#include "ime_core/json/json.h"

namespace tavn::settings_control {
namespace {

using settings_model::BackupItem;

// An EXPECT, since ASSERT can only be used in a function that returns nothing. A text that does
// not parse marks the test as failed and goes on with a default value.
JsonValue json(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonValue{});
}

// A field of the wrong type costs only that field and a wrong element only its contents, so the
// list keeps the reply's length. Without an array under "items" the list is empty. A size must be
// written as an integer that fits 64 bits: 1e3 is refused, and so is 18446744073709551616, one
// above the largest.
TEST(BackupReplies, TheListIsReadInReplyOrderWithEveryMisfitFieldEmpty) {
  const struct {
    const char* name;
    const char* reply;
    // {{}} is one record with every field at its default, {} is no record at all.
    std::vector<BackupItem> backups;
  } cases[] = {
      {"two records",
       R"({"items":[{"lang":"zh","sha256":"ab","deviceId":"d1","createdAt":"2026-01-02T03:04:05Z","sizeBytes":1536},
                    {"lang":"mvf","sha256":"cd","deviceId":"d2","createdAt":"2025","sizeBytes":0}]})",
       {{"zh", "2026-01-02T03:04:05Z", 1536, "ab", "d1"}, {"mvf", "2025", 0, "cd", "d2"}}},
      {"fields of other types", R"({"items":[{"lang":7,"sha256":null,"deviceId":[],"createdAt":{},"sizeBytes":"4096"}]})",
       {{}}},
      {"sizes that are no non-negative integer",
       R"({"items":[{"sizeBytes":-1},{"sizeBytes":2.5},{"sizeBytes":1e3},{"sizeBytes":18446744073709551616}]})",
       {{}, {}, {}, {}}},
      {"the largest size", R"({"items":[{"sizeBytes":18446744073709551615}]})",
       {{.size_bytes = 18446744073709551615ULL}}},
      {"elements that are no objects", R"({"items":[1,"zh",null,[{"lang":"zh"}]]})", {{}, {}, {}, {}}},
      {"keys of another spelling", R"({"items":[{"created_at":"2026","size_bytes":5,"device_id":"d"}]})", {{}}},
      {"a bare array", R"([{"lang":"zh","sizeBytes":1}])", {}},
      {"items an object", R"({"items":{"lang":"zh"}})", {}},
      {"no items", R"({"data":[{"lang":"zh"}]})", {}},
      {"a text", R"("items")", {}},
      {"null", "null", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_backup_list(json(c.reply)), c.backups);
  }
}

// Presence decides, not usefulness: a snake case key that is there hides its camel case twin even
// when its value is null or of the wrong type. So size_bytes null beside sizeBytes 4096 gives 0,
// not 4096.
TEST(BackupReplies, TheHistoryTakesTheCamelCaseKeysOnlyForAbsentOnes) {
  const struct {
    const char* name;
    const char* entry;
    BackupHistoryRecord record;
  } cases[] = {
      {"snake case", R"({"sha256":"ab","created_at":"2024-01-01T00:00:00Z","size_bytes":2048})",
       {"ab", "2024-01-01T00:00:00Z", 2048}},
      {"camel case", R"({"createdAt":"2024-02-02","sizeBytes":4096})", {"", "2024-02-02", 4096}},
      {"both: the snake case wins", R"({"created_at":"a","createdAt":"b","size_bytes":1,"sizeBytes":2})", {"", "a", 1}},
      {"a size that is no number beside a good one", R"({"size_bytes":"x","sizeBytes":4096})", {"", "", 0}},
      {"a null size beside a good one", R"({"size_bytes":null,"sizeBytes":4096})", {"", "", 0}},
      {"a time that is no text beside a good one", R"({"created_at":20240101,"createdAt":"2024-01-01"})", {"", "", 0}},
      {"no object", "17", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One entry must give exactly one record. Even 17, which is no object, gives a record with
    // every field at its default.
    EXPECT_EQ(read_backup_history(json(std::string(R"({"items":[)") + c.entry + "]}")),
              std::vector<BackupHistoryRecord>{c.record});
  }
  // None of these has an entry in an array under "items", so none gives a record, not even the
  // bare array with a good size in it.
  for (const char* reply : {R"([{"size_bytes":1}])", R"({"items":{}})", R"({})", "[]", R"({"items":"x"})"}) {
    EXPECT_TRUE(read_backup_history(json(reply)).empty()) << reply;
  }
}

// The division drops the rest, so 2047 bytes are still 1 KB and 2048 are 2, and a result of 0 is
// raised to 1. The largest value gives 2^54 - 1, which a sum that rounds up before dividing would
// overflow and miss.
TEST(BackupTexts, ASizeIsWholeKilobytesRoundedDownButAtLeastOne) {
  const struct {
    std::uint64_t bytes;
    std::uint64_t kilobytes;
  } cases[] = {{0, 1}, {1, 1}, {1023, 1}, {1024, 1}, {1536, 1}, {2047, 1}, {2048, 2}, {4096, 4},
               {18446744073709551615ULL, 18014398509481983ULL}};
  for (const auto& c : cases) EXPECT_EQ(history_kilobytes(c.bytes), c.kilobytes) << c.bytes;
}

// Nineteen characters are exactly a date and time down to the second, as in 2024-01-01T00:00:00.
// What follows is dropped, and a shorter text is left as it is.
TEST(BackupTexts, ATimeKeepsItsFirstNineteenCharacters) {
  const struct {
    const char* created;
    const char* shown;
  } cases[] = {
      {"2024-01-01T00:00:00.123+08:00", "2024-01-01T00:00:00"},
      {"2024-01-01T00:00:00Z", "2024-01-01T00:00:00"},
      {"2024-01-01T00:00:00", "2024-01-01T00:00:00"},
      {"2024-01-01", "2024-01-01"},
      {"", ""},
      // Characters, not bytes: a character of three bytes is never cut.
      {"二〇二四年一月一日零時零分零秒一二三四五六七八九十", "二〇二四年一月一日零時零分零秒一二三四"},
  };
  for (const auto& c : cases) EXPECT_EQ(history_time_text(c.created), c.shown) << c.created;
}

// The tables are passed in, so both languages are tested without changing the language of the
// process. The whole row is compared, because word order and punctuation differ too: the Chinese
// row without records has a full-width colon.
TEST(BackupTexts, EachRecordIsARowAndNoRecordSaysSo) {
  const UiTables en = ui_string_tables(UiLanguage::En);
  // Chosen so that each row shows a rule of its own: zero bytes raised to 1 KB, a short time left
  // whole, and 2048 bytes as exactly 2 KB.
  const std::vector<BackupHistoryRecord> records = {
      {"a", "2024-01-01T00:00:00.123+08:00", 0}, {"b", "2024-01-02", 1536}, {"c", "2024-01-03T10:11:12Z", 2048}};
  EXPECT_EQ(backup_history_rows(en, Language::Mvf, records),
            (std::vector<std::string>{"Traditional Mongolian history · 1 KB · 2024-01-01T00:00:00",
                                      "Traditional Mongolian history · 1 KB · 2024-01-02",
                                      "Traditional Mongolian history · 2 KB · 2024-01-03T10:11:12"}));
  EXPECT_EQ(backup_history_rows(en, Language::Zh, {}), std::vector<std::string>{"Chinese: no backup history"});
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(backup_history_rows(zh, Language::Mvf, {{"a", "2024", 4096}}),
            std::vector<std::string>{"传统蒙古文 历史备份 · 4 KB · 2024"});
  EXPECT_EQ(backup_history_rows(zh, Language::Mvf, {}), std::vector<std::string>{"传统蒙古文：暂无备份记录"});
}

}  // namespace
}  // namespace tavn::settings_control
