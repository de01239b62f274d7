// SPDX-License-Identifier: Apache-2.0
// tavn_settings: the settings program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crash_report/crash_queue.h"
#include "main/settings_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const int code = tavn::settings_shell::settings_main(args);
  // An error reported just before leaving (a failed --page ai) still reaches its crash record; a
  // writer that is stuck cannot hold the exit for long.
  (void)tavn::wait_for_crash_records(std::chrono::seconds(2));
  // The log writer thread still waits for records: leave without running destructors under it.
  std::fflush(nullptr);
  std::quick_exit(code);
}
