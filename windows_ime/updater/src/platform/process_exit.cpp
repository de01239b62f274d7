// SPDX-License-Identifier: Apache-2.0
#include "platform/process_exit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace tavn::updater {

namespace {
// Hands the process's exit code to its starter over a pipe on descriptor 3.
// claim_exit_code_channel must run first, since a report without a claim writes nothing.
constexpr int kResultFd = 3;
std::atomic<bool> channel_claimed{false};
}  // namespace

void claim_exit_code_channel() noexcept {
  struct stat status {};
  if (::fstat(kResultFd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  ::fcntl(kResultFd, F_SETFD, FD_CLOEXEC);
  channel_claimed = true;
}

void report_exit_code(int code) noexcept {
  // The exchange uses up the claim, so a second report writes nothing.
  if (!channel_claimed.exchange(false)) return;
  const std::string line = std::to_string(code) + "\n";
  ssize_t written;
  do {
    written = ::write(kResultFd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
}

void end_process_now(int code) noexcept {
  report_exit_code(code);
  // _exit does not flush stdio buffers, so pending output would be lost without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace tavn::updater
