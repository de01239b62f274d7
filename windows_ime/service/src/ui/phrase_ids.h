// SPDX-License-Identifier: Apache-2.0
#pragma once
// Ids of the phrases made in a panel: "p_" and 12 characters of a-z2-7, from a counter that no two
// calls share and the time of the call, so ids made in one clock tick still differ. The settings
// program makes its ids by the same rule.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_files/wall_clock.h"

namespace tavn {

inline constexpr std::string_view kPhraseIdPrefix = "p_";
inline constexpr std::string_view kPhraseIdAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
inline constexpr std::size_t kPhraseIdChars = 12;
inline constexpr std::uint64_t kPhraseIdStep = 0x9E3779B97F4A7C15;
// Stands for the time of a clock that reads before 1970.
inline constexpr std::uint64_t kPhraseIdTimeBefore1970 = 0x12345678;

// The id of one counter value at one time: the time as nanoseconds since 1970 in whole 100 ns,
// wrapped to 64 bits, mixed with the counter.
std::string phrase_id_at(std::uint64_t counter, std::chrono::system_clock::time_point at);

// A counter of its own, starting at one step; each id takes the value and adds a step (wrapping).
class PhraseIdSource {
 public:
  std::string next(const WallClock& clock);

 private:
  std::atomic<std::uint64_t> counter_{kPhraseIdStep};
};

// An id from the process's one counter, any thread.
std::string new_phrase_id(const WallClock& clock = system_wall_clock());

}  // namespace tavn
