// SPDX-License-Identifier: Apache-2.0
#pragma once
// Starting another program with pipes on its standard input and output, and waiting for it to end.
// The program gets an argument vector, never a shell line; descriptors of this process other than
// the two pipes do not reach it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

struct ChildProcess {
  std::int64_t pid = -1;
  UniqueFd input;   // the write end of the child's standard input; closing it ends that input
  UniqueFd output;  // the read end of the child's standard output
};

struct ChildSpawn {
  std::string name;             // the child's argv[0]; the program's path when empty
  bool discard_errors = false;  // standard error on /dev/null rather than this process's
};

// Standard error is left as this process's.
Result<ChildProcess> spawn_child_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);
Result<ChildProcess> spawn_child_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments, const ChildSpawn& how);

// Standard input, output and error all on /dev/null: for a program that lives beside this one and
// keeps its own log. Its process id.
Result<std::int64_t> spawn_quiet_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

struct ChildExit {
  int code = 0;    // the exit status, when the child exited
  int signal = 0;  // the signal that ended it, else 0
};

// Waits until the child ends.
Result<ChildExit> wait_child_process(std::int64_t pid);

// Nothing while the child still runs.
Result<std::optional<ChildExit>> poll_child_process(std::int64_t pid);

// Ends the child at once (SIGKILL); wait for it afterwards.
Result<void> kill_child_process(std::int64_t pid);

}  // namespace tavn
