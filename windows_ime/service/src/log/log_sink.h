// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where service modules send their log lines. The service log file is one implementation; tests
// capture the lines with their own. Texts are the system's own and are passed on unchanged.
#include <source_location>
#include <string_view>

namespace tavn {

enum class LogLevel { Error, Warn, Info, Debug };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
  // A failure the user never sees but the maker must hear of. The service's sink also queues a
  // crash record naming the call site; other sinks keep the ERROR line only.
  virtual void report(std::string_view text, const std::source_location&) { write(LogLevel::Error, text); }
};

inline void report_error(LogSink& log, std::string_view text,
                         std::source_location where = std::source_location::current()) {
  log.report(text, where);
}

// Drops everything, for callers that keep no log.
class NullLogSink final : public LogSink {
 public:
  void write(LogLevel, std::string_view) override {}
};

}  // namespace tavn
