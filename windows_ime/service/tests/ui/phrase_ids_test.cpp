// SPDX-License-Identifier: Apache-2.0
#include "ui/phrase_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

namespace tavn {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

WallClock clock_at(system_clock::duration since_1970) {
  return [since_1970] { return system_clock::time_point(since_1970); };
}

bool well_formed(const std::string& id) {
  if (id.size() != 14 || !id.starts_with("p_")) return false;
  return id.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567", 2) == std::string::npos;
}

TEST(PhraseIds, AreFourteenCharactersOfTheIdAlphabet) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = new_phrase_id();
    EXPECT_TRUE(well_formed(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(PhraseIds, TwoIdsInOneClockTickDiffer) {
  const WallClock frozen = clock_at(seconds(1'700'000'000));
  PhraseIdSource source;
  const std::string first = source.next(frozen);
  const std::string second = source.next(frozen);
  EXPECT_NE(first, second);
  EXPECT_NE(new_phrase_id(frozen), new_phrase_id(frozen));
}

// Time 1700000000 s + 1234567 ns: in 100 ns units 17000000000000012345, as nanoseconds
// 1700000000001234500 = 0x17979cfe363cd644 (the last 67 ns are below a file time's resolution).
// First counter value 0x9E3779B97F4A7C15; x = 0x9E3779B97F4A7C15 ^ 0x17979cfe363cd644 =
// 0x89a0e5474976aa51. First character: x ^= x << 13 gives 0x95080c699c3c8a51, x ^= x >> 7 gives
// 0x94221c714f04f345, whose low five bits are 5: "f"; then x ^= x << 17 = 0xacc08278a98ef345, and
// so on for the other eleven.
TEST(PhraseIds, TheFirstIdsOfAFixedTimeAreTheWorkedOnes) {
  PhraseIdSource source;
  const WallClock fixed = clock_at(seconds(1'700'000'000) + nanoseconds(1'234'567));
  EXPECT_EQ(source.next(fixed), "p_fd4muqjk4n25");
  // The counter moved one step: 0x3C6EF372FE94F82A.
  EXPECT_EQ(source.next(fixed), "p_szhri2qzhnjs");
}

TEST(PhraseIds, OnlyWhole100NanosecondsOfTheTimeCount) {
  const std::uint64_t counter = kPhraseIdStep;
  const auto at = [](std::int64_t ns) { return system_clock::time_point(seconds(1'700'000'000) + nanoseconds(ns)); };
  EXPECT_EQ(phrase_id_at(counter, at(1'234'567)), phrase_id_at(counter, at(1'234'599)));
  EXPECT_NE(phrase_id_at(counter, at(1'234'567)), phrase_id_at(counter, at(1'234'600)));
}

// Before 1970 the time is 0x12345678: x = 0x9E3779B97F4A7C15 ^ 0x12345678 = 0x9e3779b96d7e2a6d.
TEST(PhraseIds, AClockBefore1970UsesTheFixedTime) {
  PhraseIdSource one_second_before;
  PhraseIdSource years_before;
  EXPECT_EQ(one_second_before.next(clock_at(-seconds(1))), "p_zdcajp5sfh46");
  EXPECT_EQ(years_before.next(clock_at(-seconds(400'000'000))), "p_zdcajp5sfh46");
  EXPECT_EQ(phrase_id_at(kPhraseIdStep, system_clock::time_point(-nanoseconds(1))), "p_zdcajp5sfh46");
  // The epoch itself is a time of its own (0), not the fixed value.
  EXPECT_NE(phrase_id_at(kPhraseIdStep, system_clock::time_point()), "p_zdcajp5sfh46");
}

}  // namespace
}  // namespace tavn
