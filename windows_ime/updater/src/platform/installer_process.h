// SPDX-License-Identifier: Apache-2.0
#pragma once
// An installer run to its end: the program started with an argument vector (never a shell), the
// checked package handed to it as an open descriptor, and its 32-bit result. A Linux exit status
// carries only 8 bits, so an installer reports its result as one decimal line on descriptor 3; the
// exit status counts only when that line is missing.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/package_file.h"

namespace tavn::updater {

// Where the child finds its result pipe and the package.
inline constexpr int kInstallerResultFd = 3;
inline constexpr int kInstallerPackageFd = 4;

// The package's name inside the child: the descriptor it inherits, so what runs is what was checked.
std::string inherited_package_path();

struct InstallerStartError {
  bool started = false;  // false: it did not start; true: it started but could not be waited for
  std::string text;      // "<OS text> (os error <n>)"
};

// Starts program with argv {program, arguments...} and package at kInstallerPackageFd, and waits for
// it without a time limit. The result: the line on descriptor 3, else the exit status (128 + the
// signal when a signal ended it).
std::expected<std::uint32_t, InstallerStartError> run_installer_process(const std::filesystem::path& program,
                                                                        const std::vector<std::string>& arguments,
                                                                        const PackageFile& package);

// Whether path is a regular file this process may execute.
bool is_executable_file(const std::filesystem::path& path);

}  // namespace tavn::updater
