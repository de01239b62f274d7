// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/process.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace tavn {

// Wraps what the program asks of the system about itself and other processes. Names and values are
// copied into strings first, since the C calls need a terminating zero that a string_view does not
// promise. The value returned is a copy too, so a later change of the environment leaves it alone.
std::optional<std::string> environment_value(std::string_view name) {
  const std::string key(name);
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool set_environment_value(std::string_view name, std::string_view value) {
  const std::string key(name);
  const std::string text(value);
  return ::setenv(key.c_str(), text.c_str(), 1) == 0;
}

std::expected<std::filesystem::path, int> current_executable_path_or_errno() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected(ec.value());
  return exe;
}

std::optional<std::filesystem::path> current_executable_path() {
  std::expected<std::filesystem::path, int> exe = current_executable_path_or_errno();
  if (!exe) return std::nullopt;
  return *exe;
}

// Writing to a pipe without a reader then fails with EPIPE instead of ending the process.
void ignore_broken_pipe_signal() { (void)::signal(SIGPIPE, SIG_IGN); }

std::int64_t current_process_id() { return ::getpid(); }

bool process_is_running(std::int64_t pid) {
  // 0 and negative ids would name process groups.
  if (pid < 1 || pid > std::numeric_limits<pid_t>::max()) return false;
  // Signal 0 is checked but not sent. EPERM means the process exists but may not be signalled by
  // this one.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Linux refuses names over 15 bytes; the thread then keeps its old name.
void name_current_thread(const std::string& name) { (void)::pthread_setname_np(::pthread_self(), name.c_str()); }

void kill_current_process() {
  ::kill(::getpid(), SIGKILL);
  // SIGKILL cannot be caught or blocked, so this is not reached.
  std::abort();
}

}  // namespace tavn
