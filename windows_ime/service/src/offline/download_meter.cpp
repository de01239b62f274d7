// SPDX-License-Identifier: Apache-2.0
#include "offline/download_meter.h"

#include <limits>

namespace tavn {

std::uint64_t download_eta_secs(std::uint64_t total, std::uint64_t done, std::uint64_t bytes_per_sec) {
  if (bytes_per_sec == 0 || total <= done) return 0;
  return (total - done) / bytes_per_sec;
}

std::uint64_t bytes_per_second(double bytes, double seconds) {
  const double rate = bytes / seconds;
  if (!(rate > 0)) return 0;
  // 2^64 as a double: anything at or above it does not fit.
  constexpr double kBeyond = 18446744073709551616.0;
  if (rate >= kBeyond) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rate);
}

void SpeedMeter::add(std::uint64_t bytes, DownloadClock::time_point now) {
  tally_ += bytes;
  const auto elapsed = now - since_;
  if (elapsed < kSpeedSampleSpan) return;
  speed_ = bytes_per_second(static_cast<double>(tally_), std::chrono::duration<double>(elapsed).count());
  tally_ = 0;
  since_ = now;
}

void publish_download_progress(OfflineRuntime& runtime, std::uint64_t done, std::optional<std::uint64_t> total,
                               std::uint64_t bytes_per_sec) {
  const auto guard = lock_offline_state(runtime);
  if (!runtime.progress) return;
  DownloadProgress& progress = *runtime.progress;
  progress.done = done;
  if (total) progress.total = *total;
  progress.bytes_per_sec = bytes_per_sec;
  progress.eta_secs = download_eta_secs(progress.total, progress.done, bytes_per_sec);
  progress.phase = "downloading";
  progress.paused = false;
}

}  // namespace tavn
