// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the text service's log needs of the system: the per-user data folder, folders made for the
// user alone, one line appended to a file with a single write, the local time and the ids of the
// process and thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn::tip {

// The local application data folder: $XDG_DATA_HOME, else ~/.local/share; none when neither
// names an absolute folder.
std::optional<std::string> local_app_data_folder();

// mkdir with mode 0700; a folder that is there already, or any failure, is left as it is.
void make_private_folder(const std::string& path);

// Opens the file for appending (made 0600 when new); a file larger than empty_above bytes is
// emptied first; then the line goes out in one write. False when the file could not be opened.
bool append_line_to_file(const std::string& path, std::string_view line, std::uint64_t empty_above);

struct LocalClock {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};
// None when the time cannot be read.
std::optional<LocalClock> local_clock_now();

std::uint64_t current_process_id();
std::uint64_t current_thread_id();

}  // namespace tavn::tip
