// SPDX-License-Identifier: Apache-2.0
#include "shell/phrase_id.h"

#include <atomic>

#include "platform/wall_clock.h"

namespace tavn::settings_shell {
namespace {

// The golden-ratio step: an odd number, so the counter runs through every 64-bit value before it
// repeats one.
constexpr std::uint64_t kCounterStep = 0x9E3779B97F4A7C15;
constexpr std::uint64_t kTimeBefore1970 = 0x12345678;

std::atomic<std::uint64_t> g_counter{kCounterStep};

}  // namespace

std::uint64_t phrase_id_time(std::int64_t ticks_100ns) {
  if (ticks_100ns < 0) return kTimeBefore1970;
  return static_cast<std::uint64_t>(ticks_100ns) * 100;  // unsigned: wraps
}

std::string new_phrase_id(const WallClock& clock) {
  const std::uint64_t counter = g_counter.fetch_add(kCounterStep, std::memory_order_relaxed);
  std::uint64_t x = counter ^ phrase_id_time(clock());
  std::string id = "p_";
  for (int i = 0; i < 12; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    id += kPhraseIdAlphabet[x & 31];
    x ^= x << 17;
  }
  return id;
}

std::string new_phrase_id() { return new_phrase_id(settings_platform::wall_clock_100ns); }

}  // namespace tavn::settings_shell
