// SPDX-License-Identifier: Apache-2.0
#pragma once
// A program started in a session of its own with a fixed argument list and no shell, watched
// through a process descriptor so that a pid the system hands to another process later is never
// asked about. The program keeps running when its watcher goes, and is reaped when it ends.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

class StartedProgram {
 public:
  StartedProgram(UniqueFd process, int pid) : process_(std::move(process)), pid_(pid) {}
  StartedProgram(StartedProgram&& other) noexcept;
  StartedProgram& operator=(StartedProgram&&) = delete;
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  // A program still running is left to a waiting thread, which reaps it when it ends, so that it
  // never lingers as a zombie of this process.
  ~StartedProgram();

  // Without waiting: none while it runs, else its exit code (a signal's end counts as 128 + the
  // signal), reaped at once. The error is waitid's errno.
  std::expected<std::optional<int>, int> exit_code_if_ended();

  int pid() const { return pid_; }

 private:
  // Without a process descriptor (a kernel that has none) the pid is asked: the child is ours and
  // unreaped, so no other process can have its pid meanwhile.
  UniqueFd process_;
  int pid_ = -1;
  std::optional<int> ended_;
};

// Starts program with {program, arguments...}, the parent's environment and a new session. The
// error is the errno of the start or of opening its process descriptor.
std::expected<StartedProgram, int> start_program(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments);

}  // namespace tavn::settings_platform
