// SPDX-License-Identifier: Apache-2.0
#include "crash_report/crash_record.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <set>

#include "ime_core/json/json.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// Checks how a crash record is named, cut, dated and turned into JSON, first through the text
// functions and then through write_crash_record on a real folder. fixed_target supplies a constant
// device id and a constant clock, which makes names and contents predictable up to the parts that
// the writer adds itself. The written files are found with names_in and read back with parse_json.
CrashRecordTarget fixed_target(const std::filesystem::path& folder, std::int64_t unix_ms) {
  return CrashRecordTarget{folder, [] { return std::string("0123456789abcdef0123456789abcdef"); },
                           [unix_ms] { return system_clock::time_point(milliseconds(unix_ms)); }};
}

// Sorted because a directory iterator gives no particular order.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CrashRecordText, CutEndsOnACharacterBoundary) {
  const std::string three_byte = "\xE4\xB8\xAD";  // 中
  // The limit counts bytes, not characters. A character that would cross it is left out whole, so
  // the result can be shorter than the limit but is still valid UTF-8.
  const struct {
    std::string text;
    std::size_t limit;
    std::size_t kept;
  } cases[] = {
      {std::string(499, 'a') + three_byte, 500, 499},        // 502 bytes, the last character straddles 500
      {std::string(497, 'a') + three_byte, 500, 500},        // exactly 500
      {std::string(65'536, 'd'), kCrashDetailLimit, 65'536},  // a detail at its limit
      {std::string(65'537, 'd'), kCrashDetailLimit, 65'536},
      {"short", 500, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_utf8(c.text, c.limit).size(), c.kept) << c.text.size();
}

TEST(CrashRecordText, OccurredAtIsUtcToTheSecond) {
  // A time before 1970 is reported as the epoch itself. 2000 has a 29 February and 2100 has none,
  // which tests the century rule of the calendar.
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-86'401, "1970-01-01T00:00:00Z"},  // a clock before 1970
      {951'782'400, "2000-02-29T00:00:00Z"},
      {1'797'678'382, "2026-12-19T11:06:22Z"},
      {4'107'542'399, "2100-02-28T23:59:59Z"},
      {253'402'300'799, "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(occurred_at_text(c.seconds), c.text) << c.seconds;
}

TEST(CrashRecordText, FileNames) {
  EXPECT_EQ(record_file_name("error", 1'700'000'000'123, 4242, 0), "error-1700000000123-4242-0.json");
  // A negative time is written as 0, which keeps an extra dash out of the name. The last field
  // takes the full range of an unsigned 64-bit number.
  EXPECT_EQ(record_file_name("panic", -5, 7, 18'446'744'073'709'551'615ULL), "panic-0-7-18446744073709551615.json");
}

TEST(CrashRecordText, CompactJsonInKeyOrder) {
  // The summary mixes a quote, a backslash, a line break, a control byte and a Mongolian letter.
  // The first four have to be escaped, while the letter stays as plain UTF-8.
  const CrashRecordFields fields{"0123456789abcdef0123456789abcdef", "service", "error", "q\"b\\n\nc\x01 蒙", "d", 0};
  EXPECT_EQ(crash_record_json(fields),
            R"({"appVersion":"1.1.99","build":"","detail":"d","deviceId":"0123456789abcdef0123456789abcdef",)"
            R"("deviceModel":"x86_64","kind":"error","occurredAt":"1970-01-01T00:00:00Z","osVersion":"linux x86_64",)"
            R"("platform":"linux","process":"service","summary":"q\"b\\n\nc\u0001 蒙"})");
}

class CrashRecordWriteTest : public testdata::TempDirTest {};

TEST_F(CrashRecordWriteTest, MissingFolderIsMadeAndTheRecordReadsBack) {
  // Neither logs nor crash_queue exists yet, so both levels have to be created.
  const auto folder = dir_ / "logs" / "crash_queue";
  ASSERT_TRUE(write_crash_record(fixed_target(folder, 1'797'678'382'273), "settings", kCrashKindWatchdog,
                                 "主线程无响应", "observed_ms=1000"));
  const std::vector<std::string> names = names_in(folder);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("watchdog-1797678382273-")) << names[0];

  struct stat info{};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // Folder and file are open to their owner alone; the mask leaves just the permission bits of
  // st_mode.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder / names[0]).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const auto record = parse_json(testdata::read_file(folder / names[0]));
  ASSERT_TRUE(record && record->is_object());
  // The maps are compared whole, so an additional key fails the test as well as a missing one. The
  // 273 ms of the clock show in the file name but are dropped from occurredAt.
  const std::map<std::string, std::string> expected = {
      {"appVersion", "1.1.99"},
      {"build", ""},
      {"detail", "observed_ms=1000"},
      {"deviceId", "0123456789abcdef0123456789abcdef"},
      {"deviceModel", "x86_64"},
      {"kind", "watchdog"},
      {"occurredAt", "2026-12-19T11:06:22Z"},
      {"osVersion", "linux x86_64"},
      {"platform", "linux"},
      {"process", "settings"},
      {"summary", "主线程无响应"},
  };
  std::map<std::string, std::string> seen;
  for (const JsonMember& member : record->members) {
    ASSERT_TRUE(member.value.is_string()) << member.key;
    seen[member.key] = member.value.text;
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(CrashRecordWriteTest, SameMillisecondNamesDifferInTheSequence) {
  // The clock stands still, so both names carry the same time and only the sequence can keep the
  // second record from taking the first one's name.
  const CrashRecordTarget target = fixed_target(dir_, 1'000);
  ASSERT_TRUE(write_crash_record(target, "service", kCrashKindError, "a", "b"));
  ASSERT_TRUE(write_crash_record(target, "service", kCrashKindError, "a", "b"));
  const std::vector<std::string> names = names_in(dir_);
  ASSERT_EQ(names.size(), 2u);
  const auto sequence = [](const std::string& name) {
    const std::size_t dash = name.rfind('-');
    // Takes what lies between the last dash and the five characters of ".json". For
    // error-1000-42-7.json the size is 20 and the dash is at 13, which leaves one character, the
    // 7.
    return std::stoull(name.substr(dash + 1, name.size() - dash - 1 - 5));
  };
  const auto prefix = [](const std::string& name) { return name.substr(0, name.rfind('-')); };
  EXPECT_EQ(prefix(names[0]), prefix(names[1]));
  EXPECT_EQ(std::set<unsigned long long>({sequence(names[0]), sequence(names[1])}).size(), 2u);
}

TEST_F(CrashRecordWriteTest, LongTextsAreCutAndIllFormedBytesReplaced) {
  // The summary has 502 bytes and loses its last character whole, leaving 499. The stray \xFF of
  // the detail lies beyond the 65,536 bytes kept, so no replacement character appears.
  ASSERT_TRUE(write_crash_record(fixed_target(dir_, 1'000), "service", kCrashKindError,
                                 std::string(499, 's') + "\xE4\xB8\xAD", std::string(70'000, 'd') + "\xFF"));
  const auto record = parse_json(testdata::read_file(dir_ / names_in(dir_)[0]));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->find("summary")->text, std::string(499, 's'));
  EXPECT_EQ(record->find("detail")->text, std::string(65'536, 'd'));

  ASSERT_TRUE(write_crash_record(fixed_target(dir_ / "b", 1'000), "service", kCrashKindError, "x\xFFy", ""));
  const auto replaced = parse_json(testdata::read_file(dir_ / "b" / names_in(dir_ / "b")[0]));
  ASSERT_TRUE(replaced);
  // The three bytes are U+FFFD in UTF-8, put in place of the single byte that is not valid UTF-8.
  EXPECT_EQ(replaced->find("summary")->text, "x\xEF\xBF\xBDy");
}

TEST_F(CrashRecordWriteTest, FolderThatCannotBeMadeIsTheError) {
  // A plain file takes the place of a parent folder, so creating crash_queue below it fails.
  testdata::write_file(dir_ / "logs", "a file where the folder should be");
  const auto written = write_crash_record(fixed_target(dir_ / "logs" / "crash_queue", 1'000), "service",
                                          kCrashKindError, "a", "b");
  ASSERT_FALSE(written);
  // Error 20 is ENOTDIR on Linux; its number has to reach the caller in the error text.
  EXPECT_NE(written.error().find("(os error 20)"), std::string::npos) << written.error();
}

}  // namespace
}  // namespace tavn
