// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rate and the progress record of a running download: the rate is measured over spans of at
// least half a second, and the runtime's record is refreshed at most every 200 ms however fast
// the bytes come, so the runtime lock stays out of the body loop's way.
#include <chrono>
#include <cstdint>
#include <optional>

#include "offline/runtime.h"

namespace tavn {

using DownloadClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kSpeedSampleSpan{500};
inline constexpr std::chrono::milliseconds kProgressPublishSpan{200};

// Whole seconds left at that rate; 0 when the rate is 0 or nothing is left.
std::uint64_t download_eta_secs(std::uint64_t total, std::uint64_t done, std::uint64_t bytes_per_sec);

// bytes over seconds as a whole rate: below 0 gives 0, beyond the largest value the largest.
std::uint64_t bytes_per_second(double bytes, double seconds);

class SpeedMeter {
 public:
  explicit SpeedMeter(DownloadClock::time_point now) : since_(now) {}
  // Counts the bytes; once a span has passed, the rate becomes that span's and a new one starts.
  void add(std::uint64_t bytes, DownloadClock::time_point now);
  std::uint64_t speed() const { return speed_; }

 private:
  DownloadClock::time_point since_;
  std::uint64_t tally_ = 0;
  std::uint64_t speed_ = 0;
};

// Under the runtime lock, when a download record is there: done, total (kept when none is known),
// rate, time left, phase "downloading", not paused.
void publish_download_progress(OfflineRuntime& runtime, std::uint64_t done, std::optional<std::uint64_t> total,
                               std::uint64_t bytes_per_sec);

}  // namespace tavn
