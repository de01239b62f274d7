// SPDX-License-Identifier: Apache-2.0
#pragma once
// Starting another program without waiting for it: posix_spawn with an argument vector, never a
// shell, so no argument can change what runs. Children that have ended are reaped at the next
// start, so none lingers for long and none is waited for.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tavn {

struct LaunchOptions {
  // A session of its own, so that the program outlives the one that started it and its terminal.
  bool new_session = false;
  // Standard input, output and error on /dev/null rather than the starter's.
  bool null_stdio = false;
  // The program's argv[0]; empty: its path.
  std::string program_name;
};

// The program gets arguments[i] as its argv[i + 1]; the result is its process id. The failure is
// the errno of the start (a missing or not executable program included).
std::expected<std::int64_t, int> launch_detached(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments,
                                                 const LaunchOptions& options = {});

// Reaps the started programs that have ended (a start does so too).
void reap_ended_launches();

}  // namespace tavn
