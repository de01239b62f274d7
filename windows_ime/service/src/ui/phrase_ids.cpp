// SPDX-License-Identifier: Apache-2.0
#include "ui/phrase_ids.h"

namespace tavn {
namespace {

// The time as a Windows file time would give it: 100 ns units, nothing finer.
std::uint64_t time_value(std::chrono::system_clock::time_point at) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const std::int64_t ticks = std::chrono::floor<Ticks>(at.time_since_epoch()).count();
  if (ticks < 0) return kPhraseIdTimeBefore1970;
  return static_cast<std::uint64_t>(ticks) * 100u;
}

}  // namespace

std::string phrase_id_at(std::uint64_t counter, std::chrono::system_clock::time_point at) {
  std::uint64_t x = counter ^ time_value(at);
  std::string id(kPhraseIdPrefix);
  for (std::size_t i = 0; i < kPhraseIdChars; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    id.push_back(kPhraseIdAlphabet[x & 31]);
    x ^= x << 17;
  }
  return id;
}

std::string PhraseIdSource::next(const WallClock& clock) {
  const std::uint64_t counter = counter_.fetch_add(kPhraseIdStep, std::memory_order_relaxed);
  return phrase_id_at(counter, clock());
}

std::string new_phrase_id(const WallClock& clock) {
  static PhraseIdSource source;
  return source.next(clock);
}

}  // namespace tavn
