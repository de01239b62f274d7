// SPDX-License-Identifier: Apache-2.0
#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

// Starts the desktop's opener as a child process and polls it without blocking until it exits or
// the wait limit is reached. A child that outlives the limit is handed to a detached thread, which
// collects its exit status so that no zombie stays behind.
extern char** environ;

namespace tavn::settings_platform {
namespace {

// 0: still running; 1: exited with status 0; -1: any other end.
int poll_child(pid_t child) {
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(child, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return 0;
  if (done < 0) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : -1;
}

void reap_later(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool run_opener(std::string_view target, const OpenerRun& run) {
  std::string program = run.program;
  std::string argument(target);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  std::chrono::milliseconds waited{0};
  for (;;) {
    const int state = poll_child(child);
    if (state != 0) return state > 0;
    // Waited adds up nominal steps, not clock time, so a sleeper that returns at once still
    // reaches the limit. With 2000 ms and 20 ms steps the child is polled 101 times, with 100
    // sleeps between.
    if (waited >= run.wait_limit) {
      reap_later(child);
      return false;
    }
    if (run.sleep) {
      run.sleep(run.poll_step);
    } else {
      std::this_thread::sleep_for(run.poll_step);
    }
    waited += run.poll_step;
  }
}

}  // namespace tavn::settings_platform
