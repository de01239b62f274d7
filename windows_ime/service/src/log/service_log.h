// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service log: one line per call to standard error and, once the entry has named the file,
// appended to logs/service.log of the data folder. The settings program and the updater write
// through the same code. Nothing that goes wrong while logging reaches the caller.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"
#include "log/log_sink.h"

namespace tavn {

// A log file larger than this is emptied before the next line is appended.
inline constexpr std::uint64_t kLogFileLimit = 2'097'152;

inline constexpr std::string_view kRuntimeErrorSummary = "运行错误";

// "<seconds>.<ms>" of the system clock; "0.000" when it reads 1970-01-01 00:00:00 UTC or earlier.
std::string log_stamp(std::chrono::system_clock::time_point now);

// "[<stamp>] <tag> <message>\n"; nothing for a level that is not logged.
std::optional<std::string> format_log_line(LogLevel level, std::string_view message,
                                           std::chrono::system_clock::time_point now);

class LogWriter {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // error_stream: where every line goes first (standard error in the programs).
  LogWriter(std::FILE* error_stream, Clock clock);
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Where lines are appended from now on; a later call replaces the path.
  void set_file(std::filesystem::path path);
  void write(LogLevel level, std::string_view message);

 private:
  void append_to_file(std::string_view line);

  std::FILE* error_stream_;
  Clock clock_;
  PoisonMutex<std::optional<std::filesystem::path>> file_;
};

// The process's writer: standard error and the system clock, made at first use.
LogWriter& process_log();

// process_log().set_file: the entry names logs/service.log once the data folder is known.
void set_log_file_path(std::filesystem::path path);

void write_log_line(LogLevel level, std::string_view message);

// Hands an error record naming the call site (never the message, which may hold user data) to the
// error record sink and logs the message at ERROR.
void report_error(std::string_view message, std::source_location where = std::source_location::current());

// Where report_error's records go: the crash queue sets itself once it takes records; until then,
// and in programs without one, errors are only logged.
using ErrorRecordSink = void (*)(std::string_view summary, std::string detail);
void set_error_record_sink(ErrorRecordSink sink) noexcept;

// "<file>:<line>" of a source location, as records name it.
std::string source_location_text(const std::source_location& where);

// The sink the service's modules are given: every line goes to the process's log.
class ServiceLogSink final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override { write_log_line(level, text); }
  void report(std::string_view text, const std::source_location& where) override { report_error(text, where); }
};

}  // namespace tavn
