// SPDX-License-Identifier: Apache-2.0
#pragma once
// tip.log: the diagnostic lines of every process that loads the text service, appended to one
// per-user file in the logs folder of the data folder, synchronously, by whoever logs. The file is
// opened and closed for each line, so the user may read, move or delete it at any time, and it
// starts afresh once it has grown past 1 MiB.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/log_file.h"

namespace tavn::tip {

inline constexpr std::uint64_t kLogEmptyAbove = 1'048'576;
// A message keeps at most this many bytes, whole characters only.
inline constexpr std::size_t kLogMessageLimit = 1023;

// Prepares the path once per process, at the first activation: <data>/TavnType/logs/tip.log, the
// two folders made for the user alone. Without a data folder the process never logs.
void initLogFile();

// One line "[HH:MM:SS.mmm pid=P tid=T] message\r\n"; nothing before initLogFile found a path.
void write_tip_log(std::string_view message);

template <class... Args>
void tip_log(fmt::format_string<Args...> format, Args&&... args) {
  write_tip_log(fmt::format(format, std::forward<Args>(args)...));
}

// A UTF-16 text as a log argument: UTF-8, a lone surrogate as U+FFFD.
std::string log_text(std::u16string_view text);

// The message cut to kLogMessageLimit bytes, backing off to the start of a character.
std::string_view cut_log_message(std::string_view message);
std::string format_log_line(const LocalClock& clock, std::uint64_t process, std::uint64_t thread,
                            std::string_view message);

// For tests: the process initialises afresh over this data folder (none: none can be found).
void init_log_file_over(std::optional<std::string> data_folder);
std::string log_file_path();

}  // namespace tavn::tip
