// SPDX-License-Identifier: Apache-2.0
#include "term_host/offline_watch.h"

#include <fmt/format.h>

namespace tavn {
namespace {

// Renders a download record as one line of text, and lets OfflineWatch decide poll by poll, from
// the last line and whether a record was ever seen, if there is something to print and if the
// watch is over.
double mebibytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

std::string offline_progress_line(const DownloadProgress& progress) {
  std::string line = progress.paused ? std::string("paused") : progress.phase;
  if (progress.total > 0) {
    line += fmt::format(" {:.1f}/{:.1f} MiB", mebibytes(progress.done), mebibytes(progress.total));
  } else if (progress.done > 0) {
    line += fmt::format(" {:.1f} MiB", mebibytes(progress.done));
  }
  if (!progress.paused && progress.bytes_per_sec > 0) {
    line += fmt::format(" {:.1f} MiB/s", mebibytes(progress.bytes_per_sec));
    if (progress.total > 0) line += fmt::format(" {} s", progress.eta_secs);
  }
  return line;
}

OfflineWatchStep OfflineWatch::see(const std::optional<DownloadProgress>& download) {
  if (!download) {
    return OfflineWatchStep{std::string(seen_ ? kOfflineDownloadEnded : kNoOfflineDownload), true};
  }
  seen_ = true;
  std::string line = offline_progress_line(*download);
  // The rendered text is compared, not the record: going from 12.50 to 12.52 MiB prints nothing
  // while rate and time left read the same.
  if (line == last_line_) return {};
  last_line_ = line;
  return OfflineWatchStep{std::move(line), false};
}

}  // namespace tavn
