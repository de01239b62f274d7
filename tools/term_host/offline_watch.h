// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn-term --watch-offline: the line a download record prints, and which poll's record is worth
// a line and which ends the watch.
#include <optional>
#include <string>
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

// "<phase>[ <done>/<total> MiB][ <rate> MiB/s[ <eta> s]]", sizes and rate in MiB with one
// decimal: "downloading 12.5/40.0 MiB 1.2 MiB/s 23 s". The phase is "paused" whenever the record
// says paused. Without a total the size is the bytes done alone ("downloading 3.0 MiB"), and
// nothing when none are done either ("building"). The rate shows only while bytes come (not
// paused, above 0), the time left only with a rate and a total.
std::string offline_progress_line(const DownloadProgress& progress);

inline constexpr std::string_view kNoOfflineDownload = "no offline download";
inline constexpr std::string_view kOfflineDownloadEnded = "offline download ended";

struct OfflineWatchStep {
  std::optional<std::string> line;  // to print; none when nothing changed
  bool finished = false;
};

// Fed the download record of every Status reply in turn: a line when the printed text changes,
// "no offline download" and the end when the first reply has none, "offline download ended" and
// the end once a record seen before is gone.
class OfflineWatch {
 public:
  OfflineWatchStep see(const std::optional<DownloadProgress>& download);

 private:
  bool seen_ = false;
  std::string last_line_;
};

}  // namespace tavn
