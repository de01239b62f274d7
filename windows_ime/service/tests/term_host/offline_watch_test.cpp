// SPDX-License-Identifier: Apache-2.0
// The lines of tavn-term --watch-offline: a download record's line, and which replies print and
// which end the watch.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "term_host/offline_watch.h"

namespace tavn {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

DownloadProgress progress(std::string phase, std::uint64_t done, std::uint64_t total, std::uint64_t rate = 0,
                          std::uint64_t eta = 0, bool paused = false) {
  return DownloadProgress{std::move(phase), "tavn-offline.tar.gz", done, total, rate, eta, paused};
}

TEST(OfflineWatch, ARecordGivesItsPhaseSizesRateAndTimeLeft) {
  const struct {
    DownloadProgress record;
    std::string line;
  } cases[] = {
      {progress("downloading", 12 * kMiB + kMiB / 2, 40 * kMiB, 1258291, 23), "downloading 12.5/40.0 MiB 1.2 MiB/s 23 s"},
      {progress("building", 0, 0), "building"},
      {progress("downloading", 0, 40 * kMiB), "downloading 0.0/40.0 MiB"},
      // Rounded to the nearest tenth, not cut.
      {progress("downloading", 40 * kMiB - 1, 40 * kMiB, kMiB / 10, 0), "downloading 40.0/40.0 MiB 0.1 MiB/s 0 s"},
      {progress("downloading", 3 * kMiB, 0, 2 * kMiB, 0), "downloading 3.0 MiB 2.0 MiB/s"},
      {progress("downloading", 3 * kMiB, 0), "downloading 3.0 MiB"},
      {progress("paused", 5 * kMiB, 8 * kMiB, 0, 0, true), "paused 5.0/8.0 MiB"},
      // A paused record names its pause whatever its phase and shows no rate it kept.
      {progress("downloading", 5 * kMiB, 8 * kMiB, kMiB, 3, true), "paused 5.0/8.0 MiB"},
      {progress("extracting", 8 * kMiB, 8 * kMiB), "extracting 8.0/8.0 MiB"},
      {progress("downloading", 3000 * kMiB, 4096 * kMiB, 15 * kMiB, 73), "downloading 3000.0/4096.0 MiB 15.0 MiB/s 73 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(offline_progress_line(c.record), c.line) << c.line;
}

TEST(OfflineWatch, PrintsEachChangeAndEndsWhenTheRecordIsGone) {
  using Replies = std::vector<std::optional<DownloadProgress>>;
  const auto building = progress("building", 0, 0);
  const auto early = progress("downloading", kMiB, 4 * kMiB, kMiB, 3);
  const auto later = progress("downloading", 2 * kMiB, 4 * kMiB, kMiB, 2);
  const auto extracting = progress("extracting", 4 * kMiB, 4 * kMiB);
  const struct {
    const char* name;
    Replies replies;
    std::vector<std::string> lines;
    std::size_t ends_at;  // the reply the watch ends at
  } cases[] = {
      {"nothing to watch", {std::nullopt, early}, {"no offline download"}, 0},
      {"the whole road",
       {building, building, early, early, later, extracting, std::nullopt, early},
       {"building", "downloading 1.0/4.0 MiB 1.0 MiB/s 3 s", "downloading 2.0/4.0 MiB 1.0 MiB/s 2 s", "extracting 4.0/4.0 MiB",
        "offline download ended"},
       6},
      // Another file name alone changes no line.
      {"same line", {early, DownloadProgress{early.phase, "other.tar.gz", early.done, early.total, early.bytes_per_sec,
                                             early.eta_secs, false}, std::nullopt},
       {"downloading 1.0/4.0 MiB 1.0 MiB/s 3 s", "offline download ended"}, 2},
      // The same text again after another one is a change.
      {"back and forth", {early, later, early, std::nullopt},
       {"downloading 1.0/4.0 MiB 1.0 MiB/s 3 s", "downloading 2.0/4.0 MiB 1.0 MiB/s 2 s",
        "downloading 1.0/4.0 MiB 1.0 MiB/s 3 s", "offline download ended"}, 3},
  };
  for (const auto& c : cases) {
    OfflineWatch watch;
    std::vector<std::string> lines;
    std::optional<std::size_t> ended;
    for (std::size_t i = 0; i < c.replies.size() && !ended; ++i) {
      const OfflineWatchStep step = watch.see(c.replies[i]);
      if (step.line) lines.push_back(*step.line);
      if (step.finished) ended = i;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(ended, c.ends_at) << c.name;
  }
}

}  // namespace
}  // namespace tavn
