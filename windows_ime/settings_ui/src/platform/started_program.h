#pragma once
// A program started in a session of its own with a fixed argument list and no shell, watched
// through a process descriptor so that a pid the system hands to another process later is never
// asked about. The program keeps running when its watcher goes.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

class StartedProgram {
 public:
  explicit StartedProgram(UniqueFd process) : process_(std::move(process)) {}

  // Without waiting: none while it runs, else its exit code (a signal's end counts as 128 + the
  // signal), reaped at once. The error is waitid's errno.
  std::expected<std::optional<int>, int> exit_code_if_ended();

 private:
  UniqueFd process_;
  std::optional<int> ended_;
};

// Starts program with {program, arguments...}, the parent's environment and a new session. The
// error is the errno of the start or of opening its process descriptor.
std::expected<StartedProgram, int> start_program(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments);

}  // namespace tavn::settings_platform
