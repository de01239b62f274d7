// SPDX-License-Identifier: Apache-2.0
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace tavn::tip {
namespace {

std::optional<std::string> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> local_app_data_folder() {
  if (auto data = absolute_variable("XDG_DATA_HOME")) return data;
  if (auto home = absolute_variable("HOME")) return *home + "/.local/share";
  return std::nullopt;
}

void make_private_folder(const std::string& path) {
  // The data folder itself may not exist yet for a user who never ran a desktop program: the
  // folders above are made the same way, as Windows' local application data always exists.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    (void)::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  (void)::mkdir(path.c_str(), 0700);
}

bool append_line_to_file(const std::string& path, std::string_view line, std::uint64_t empty_above) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > empty_above) {
    ::close(fd);
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
  }
  // One write in append mode: the lines of other processes stay whole around it.
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
  return true;
}

std::optional<LocalClock> local_clock_now() {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  std::tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) return std::nullopt;
  return LocalClock{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000)};
}

std::uint64_t current_process_id() { return static_cast<std::uint64_t>(::getpid()); }
std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(::gettid()); }

}  // namespace tavn::tip
