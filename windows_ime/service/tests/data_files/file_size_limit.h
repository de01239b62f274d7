// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs a check in a child process whose file size limit makes every write past it fail with
// EFBIG, as a full disk would; the test process itself keeps writing normally.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace tavn::testdata {

// True when the child ran body and body answered true.
inline bool holds_with_file_size_limit(rlim_t bytes, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavn::testdata
