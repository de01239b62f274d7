#pragma once
// Where service modules send their log lines. The service log file is one implementation; tests
// capture the lines with their own. Texts are the system's own and are passed on unchanged.
#include <string_view>

namespace tavn {

enum class LogLevel { Error, Warn, Info, Debug };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

// A failure the user never sees but the maker must hear of: an ERROR line (the service also
// queues it as a crash record).
inline void report_error(LogSink& log, std::string_view text) { log.write(LogLevel::Error, text); }

// Drops everything, for callers that keep no log.
class NullLogSink final : public LogSink {
 public:
  void write(LogLevel, std::string_view) override {}
};

}  // namespace tavn
