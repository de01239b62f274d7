// SPDX-License-Identifier: Apache-2.0
// The backup document and its archive: what it carries of the settings and phrases, its keys in
// byte order at every level, and one archive for one document.
#include "net/backup_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ime_core/json/json.h"
#include "net/gzip_archive.h"
#include "net/sha256_hex.h"
#include "settings_fixture/settings_fixture.h"

namespace tavn {
namespace {

using std::chrono::system_clock;

system_clock::time_point at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return std::chrono::sys_days{std::chrono::year{y} / mo / d} + std::chrono::hours(h) + std::chrono::minutes(mi) +
         std::chrono::seconds(s);
}

JsonValue document_of(const BackupArchive& archive) {
  auto text = unpack_archive(archive.bytes);
  EXPECT_TRUE(text.has_value());
  auto parsed = parse_json(text.value_or(""), {.refuse_duplicate_keys = true});
  EXPECT_TRUE(parsed.has_value());
  return parsed.value_or(JsonValue());
}

// Every object below value has its keys in ascending byte order.
bool keys_sorted_everywhere(const JsonValue& value) {
  if (value.is_object()) {
    if (!std::is_sorted(value.members.begin(), value.members.end(),
                        [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; })) {
      return false;
    }
    return std::all_of(value.members.begin(), value.members.end(),
                       [](const JsonMember& m) { return keys_sorted_everywhere(m.value); });
  }
  return std::all_of(value.items.begin(), value.items.end(), keys_sorted_everywhere);
}

TEST(BackupDocument, AnEmptyBackupHoldsNoPhrasesAnEmptyLexiconAndVersionOne) {
  auto archive = build_backup_document("mvf", "", Settings{}, {}, at(2025, 2, 1, 8, 5, 9));
  ASSERT_TRUE(archive.has_value()) << archive.error();
  const std::string text = *unpack_archive(archive->bytes);
  EXPECT_TRUE(text.starts_with(R"({"createdAt":"2025-02-01T08:05:09Z","lang":"mvf","phrases":[],"settings":{)")) << text;
  EXPECT_TRUE(text.ends_with(R"(},"userModel":"","v":1})")) << text;
  EXPECT_EQ(text.find(' ', text.find("\"userModel\"")), std::string::npos) << "compact";
}

TEST(BackupDocument, SettingsLeaveTheDeviceKeysOutAndKeepTheRest) {
  Settings settings = testdata::full_settings_record();
  settings.api_base_url = "https://api.example";
  settings.offline_mode = true;
  settings.sync_phrases = false;
  settings.voice_mic_id = "mic-7";
  const JsonValue document = document_of(*build_backup_document("zh", "", settings, {}, system_clock::now()));
  const JsonValue* member = document.find("settings");
  ASSERT_NE(member, nullptr);
  for (const char* gone : {"api_base_url", "offline_mode", "sync_phrases", "voice_mic_id"}) {
    EXPECT_EQ(member->find(gone), nullptr) << gone;
  }
  ASSERT_NE(member->find("ui_language"), nullptr);
  ASSERT_NE(member->find("shortcuts"), nullptr);
  EXPECT_TRUE(member->find("shortcuts")->is_object());
  EXPECT_TRUE(keys_sorted_everywhere(document));
}

TEST(BackupDocument, PhrasesKeepTheirOrderAndCarryTheShortcutTwice) {
  const std::vector<BackupPhrase> phrases = {
      {"a1", "你好", "nh", 4, true},
      {"b2", "再见\n\"引号\"", "", -12, false},
  };
  const std::string text =
      *unpack_archive(build_backup_document("zh", R"({"v":2,"lang":"zh"})", Settings{}, phrases, system_clock::now())
                          ->bytes);
  EXPECT_NE(text.find(R"("phrases":[{"code":"nh","id":"a1","pinned":true,"shortcut":"nh","sort_order":4,"text":"你好"},)"
                      R"({"code":"","id":"b2","pinned":false,"shortcut":"","sort_order":-12,"text":"再见\n\"引号\""}])"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("userModel":"{\"v\":2,\"lang\":\"zh\"}")"), std::string::npos) << text;
}

TEST(BackupDocument, OneDocumentGivesOneArchiveAndChecksum) {
  const std::vector<BackupPhrase> phrases = {{"p", "text", "t", 1, false}};
  const auto when = at(2026, 12, 31, 23, 59, 59);
  auto first = build_backup_document("mn_cyrl", "{}", Settings{}, phrases, when);
  auto second = build_backup_document("mn_cyrl", "{}", Settings{}, phrases, when);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->bytes, second->bytes);
  EXPECT_EQ(first->checksum, sha256_hex(first->bytes));
  EXPECT_EQ(first->checksum, second->checksum);
  EXPECT_EQ(first->bytes.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
}

TEST(BackupDocument, CreationTimesAreUtcWithTwoDigitFields) {
  EXPECT_EQ(backup_created_at(at(2025, 2, 1, 8, 5, 9)), "2025-02-01T08:05:09Z");
  EXPECT_EQ(backup_created_at(at(1999, 12, 31, 23, 59, 59) + std::chrono::milliseconds(999)), "1999-12-31T23:59:59Z");
  EXPECT_EQ(backup_created_at(at(2024, 2, 29, 0, 0, 0)), "2024-02-29T00:00:00Z");
}

TEST(BackupDocument, TextsThatAreNotUtf8AreNotWritten) {
  auto lexicon = build_backup_document("zh", "\xff", Settings{}, {}, system_clock::now());
  ASSERT_FALSE(lexicon);
  EXPECT_TRUE(lexicon.error().starts_with("备份包序列化失败：")) << lexicon.error();
  auto phrase = build_backup_document("zh", "", Settings{}, {{"p", "\xc3", "", 0, false}}, system_clock::now());
  ASSERT_FALSE(phrase);
  EXPECT_TRUE(phrase.error().starts_with("备份包序列化失败：")) << phrase.error();
}

}  // namespace
}  // namespace tavn
