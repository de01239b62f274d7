// SPDX-License-Identifier: Apache-2.0
#include "tip_log.h"

#include <mutex>

#include "utf16_text.h"

namespace tavn::tip {
namespace {

// Keeps one log path for the whole process behind a mutex and appends formatted lines to the file
// it names. Initialising either fills the path or leaves it empty, and an empty path makes a write
// return without effect. A write checks the path, builds its line with the lock released, then
// takes the lock again to append.
struct LogState {
  std::mutex mutex;  // the initialisation and every write
  bool initialised = false;
  std::string path;  // empty: this process does not log
};

LogState& log_state() {
  static LogState state;
  return state;
}

// Under the lock.
void initialise(LogState& state, const std::optional<std::string>& data_folder) {
  // Set before the folder is looked at, so a process that found none does not try again at the
  // next activation.
  state.initialised = true;
  state.path.clear();
  if (!data_folder) return;
  std::string folder = *data_folder + "/TavnType";
  make_private_folder(folder);
  folder += "/logs";
  make_private_folder(folder);
  state.path = folder + "/tip.log";
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void initLogFile() {
  LogState& state = log_state();
  std::lock_guard lock(state.mutex);
  if (state.initialised) return;
  initialise(state, local_app_data_folder());
}

void init_log_file_over(std::optional<std::string> data_folder) {
  LogState& state = log_state();
  std::lock_guard lock(state.mutex);
  initialise(state, data_folder);
}

std::string log_file_path() {
  LogState& state = log_state();
  std::lock_guard lock(state.mutex);
  return state.path;
}

std::string log_text(std::u16string_view text) { return toUtf8(text); }

std::string_view cut_log_message(std::string_view message) {
  if (message.size() <= kLogMessageLimit) return message;
  // message[end] is the first byte dropped. With a three-byte character at bytes 1022 to 1024, end
  // steps from 1023 to 1022 and the whole character goes.
  std::size_t end = kLogMessageLimit;
  // A cut inside a character would leave the file with a broken one.
  while (end > 0 && continuation_byte(message[end])) --end;
  return message.substr(0, end);
}

std::string format_log_line(const LocalClock& clock, std::uint64_t process, std::uint64_t thread,
                            std::string_view message) {
  return fmt::format("[{:02}:{:02}:{:02}.{:03} pid={} tid={}] {}\r\n", clock.hour, clock.minute, clock.second,
                     clock.millisecond, process, thread, message);
}

void write_tip_log(std::string_view message) {
  LogState& state = log_state();
  {
    std::lock_guard lock(state.mutex);
    if (state.path.empty()) return;
  }
  const std::optional<LocalClock> clock = local_clock_now();
  if (!clock) return;
  const std::string line = format_log_line(*clock, current_process_id(), current_thread_id(), cut_log_message(message));
  std::lock_guard lock(state.mutex);
  // The lock was released while the line was built, so the path may have been emptied or replaced
  // since the first check.
  if (state.path.empty()) return;
  (void)append_line_to_file(state.path, line, kLogEmptyAbove);
}

}  // namespace tavn::tip
