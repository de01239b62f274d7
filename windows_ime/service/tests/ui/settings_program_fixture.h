// SPDX-License-Identifier: Apache-2.0
#pragma once
// A stand-in settings program for the tests of what the UI starts it with: a script that says it
// ran and writes its arguments one a line into a pipe, and the reader of that pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ui/settings_launch.h"

namespace tavn::testdata {

// Installed where settings_program_path() points (the install folder must be set and exist);
// returns the pipe it writes to.
inline std::filesystem::path install_settings_program(const std::filesystem::path& install_dir) {
  const std::filesystem::path fifo = install_dir / "arguments";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(settings_program_path())
      << "#!/bin/sh\n{ echo ran; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$(dirname \"$0\")/arguments\"\n";
  std::filesystem::permissions(settings_program_path(), std::filesystem::perms::owner_all);
  return fifo;
}

// What the program wrote, once it closed the pipe; none when no program opened it in 10 s.
inline std::optional<std::string> settings_program_output(const std::filesystem::path& fifo) {
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string out;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10'000) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0 && (ready.revents & POLLHUP) != 0) {
      ::close(fd);
      return out;
    }
  }
  ::close(fd);
  return std::nullopt;
}

}  // namespace tavn::testdata
