// SPDX-License-Identifier: Apache-2.0
// Phrase ids: their shape, and that no two are alike, from many threads within one clock tick.
#include "shell/phrase_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/wall_clock.h"

namespace tavn::settings_shell {
namespace {

// Makes ids with new_phrase_id, whose clock is an argument so that tests can freeze it or feed it
// extreme ticks, and passes each one to expect_well_formed: a fixed length, then p_ followed by a
// to z and 2 to 7 only. The time that goes with a tick is checked apart, through phrase_id_time,
// and the real clock against the system's.
void expect_well_formed(const std::string& id) {
  ASSERT_EQ(id.size(), kPhraseIdLength) << id;
  EXPECT_TRUE(id.starts_with("p_")) << id;
  EXPECT_TRUE(std::ranges::all_of(id.substr(2), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); }))
      << id;
}

TEST(PhraseId, IdsOfEightThreadsUnderOneFrozenClockAreWellFormedAndAllDiffer) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 10'000;
  // Every id gets the same tick, so the time alone cannot keep them apart.
  const WallClock frozen = [] { return std::int64_t{133'000'000'000'000'000}; };
  std::vector<std::vector<std::string>> made(kThreads);
  {
    // The end of this block joins the threads, so the ids are read only when all are made. Each
    // thread appends to its own vector, which needs no lock.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) made[t].push_back(new_phrase_id(frozen));
      });
    }
  }
  std::set<std::string> distinct;
  for (const auto& ids : made) {
    for (const std::string& id : ids) {
      expect_well_formed(id);
      distinct.insert(id);
    }
  }
  // The set drops repeats, so one clash among the 80,000 ids would leave it short.
  EXPECT_EQ(distinct.size(), std::size_t{kThreads} * kPerThread);
}

TEST(PhraseId, ClocksBefore1970AndAtTheEdgesStillMakeValidIds) {
  for (const std::int64_t ticks : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(), std::int64_t{0},
                                   std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(ticks);
    expect_well_formed(new_phrase_id([ticks] { return ticks; }));
  }
  expect_well_formed(new_phrase_id());
}

TEST(PhraseId, TheTimeIsNanosecondsWrappingAndAFixedValueBefore1970) {
  EXPECT_EQ(phrase_id_time(0), 0U);
  EXPECT_EQ(phrase_id_time(7), 700U);
  // A negative tick gives a fixed value and is not wrapped into a huge unsigned one.
  EXPECT_EQ(phrase_id_time(-1), 0x12345678U);
  EXPECT_EQ(phrase_id_time(std::numeric_limits<std::int64_t>::min()), 0x12345678U);
  // 2^62 ticks × 100 wraps to 0 in 64 bits (100 = 4 × 25).
  EXPECT_EQ(phrase_id_time(std::int64_t{1} << 62), 0U);
}

TEST(PhraseId, TheWallClockCountsHundredNanosecondsSince1970) {
  const auto before = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const std::int64_t ticks = settings_platform::wall_clock_100ns();
  const auto after = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Both bounds are cut down to whole ticks: if the first reading is 1,999 ns, the bound is 19,
  // and a tick of 19 from the same instant passes.
  EXPECT_GE(ticks, before.count() / 100);
  EXPECT_LE(ticks, after.count() / 100);
}

}  // namespace
}  // namespace tavn::settings_shell
