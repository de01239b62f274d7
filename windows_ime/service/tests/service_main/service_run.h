// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn_service started as a child process by the service program's tests: its output as it
// comes, its signals and its end.
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"

namespace tavn::testdata {

using namespace std::chrono_literals;

// The service's standard output and error as it writes them, and its end.
class ServiceRun {
 public:
  explicit ServiceRun(const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", TAVN_SERVICE};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    auto child = spawn_child_process("/bin/sh", shell);
    if (!child) {
      ADD_FAILURE() << child.error();
      return;
    }
    child->input.reset();
    pid_ = child->pid;
    reader_ = std::thread([this, output = std::move(child->output)] {
      std::uint8_t buffer[4096];
      for (;;) {
        auto got = read_some(output.get(), std::span(buffer));
        if (!got || *got == 0) break;
        std::lock_guard guard(mutex_);
        text_.append(reinterpret_cast<const char*>(buffer), *got);
      }
    });
  }
  ~ServiceRun() {
    if (pid_ > 0 && !exit_) {
      ::kill(static_cast<pid_t>(pid_), SIGKILL);
      (void)wait_child_process(pid_);
    }
    if (reader_.joinable()) reader_.join();
  }

  // Every whole line so far, without its stamp: "INFO 启动 ...".
  std::vector<std::string> lines() {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    for (std::size_t start = 0, end; (end = text_.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text_.substr(start, end - start);
      if (line.starts_with('[')) line = line.substr(line.find("] ") + 2);
      out.push_back(std::move(line));
    }
    return out;
  }
  bool has_line(const std::string& line) {
    for (const std::string& seen : lines()) {
      if (seen == line) return true;
    }
    return false;
  }
  bool has_line_starting(const std::string& prefix) {
    for (const std::string& seen : lines()) {
      if (seen.starts_with(prefix)) return true;
    }
    return false;
  }
  std::int64_t pid() const { return pid_; }
  void signal(int number) { ::kill(static_cast<pid_t>(pid_), number); }
  // The exit code (-1 when a signal ended it), waiting at most time.
  std::optional<int> exit_within(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (!exit_) {
      auto polled = poll_child_process(pid_);
      if (!polled) return std::nullopt;
      if (*polled) {
        exit_ = (*polled)->signal ? -1 : (*polled)->code;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(5ms);
    }
    if (reader_.joinable()) reader_.join();
    return exit_;
  }

 private:
  std::int64_t pid_ = -1;
  std::optional<int> exit_;
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
};

}  // namespace tavn::testdata
