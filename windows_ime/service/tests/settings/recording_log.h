// SPDX-License-Identifier: Apache-2.0
#pragma once
// A log sink that keeps every line, for tests that check what a reader warned about.
#include <string>
#include <utility>
#include <vector>

#include "log/log_sink.h"

namespace tavn {

class RecordingLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override { lines.emplace_back(level, std::string(text)); }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

}  // namespace tavn
