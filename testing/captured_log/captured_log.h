// SPDX-License-Identifier: Apache-2.0
#pragma once
// A log that keeps every line with its level, for tests that read what was logged from any thread.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/log_sink.h"

namespace tavn::testdata {

class CapturedLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override {
    std::lock_guard guard(mutex_);
    lines_.emplace_back(level, std::string(text));
  }
  std::vector<std::string> lines(LogLevel level) {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    for (const auto& [at, text] : lines_) {
      if (at == level) out.push_back(text);
    }
    return out;
  }
  std::size_t count(LogLevel level, std::string_view part) {
    std::size_t n = 0;
    for (const std::string& line : lines(level)) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::size_t size() {
    std::lock_guard guard(mutex_);
    return lines_.size();
  }
  void clear() {
    std::lock_guard guard(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace tavn::testdata
