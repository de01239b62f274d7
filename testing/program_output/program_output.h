// SPDX-License-Identifier: Apache-2.0
#pragma once
// A program of the build run as a child process, its standard output and error read line by line
// until it ends, with its exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"

namespace tavn::testdata {

struct ProgramOutput {
  int code = -1;
  std::vector<std::string> lines;
};

inline ProgramOutput run_program(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  auto child = spawn_child_process("/bin/sh", shell);
  if (!child) {
    ADD_FAILURE() << child.error();
    return {};
  }
  child->input.reset();
  std::string out;
  std::uint8_t buffer[4096];
  for (;;) {
    auto got = read_some(child->output.get(), std::span(buffer));
    if (!got || *got == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), *got);
  }
  ProgramOutput run;
  auto ended = wait_child_process(child->pid);
  EXPECT_TRUE(ended.has_value());
  if (ended) run.code = ended->code;
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    run.lines.push_back(out.substr(start, end - start));
  }
  return run;
}

}  // namespace tavn::testdata
