// SPDX-License-Identifier: Apache-2.0
#include "log/service_log.h"

#include <fmt/format.h>

#include <atomic>
#include <system_error>

#include "ime_core/platform/fd_io.h"

namespace tavn {
namespace {

// Both short tags end in a space, so every message starts in the same column.
std::optional<std::string_view> level_tag(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN ";
    case LogLevel::Info: return "INFO ";
    default: return std::nullopt;
  }
}

std::atomic<ErrorRecordSink> error_record_sink{nullptr};

}  // namespace

std::string log_stamp(std::chrono::system_clock::time_point now) {
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  if (since <= 0) return "0.000";
  return fmt::format("{}.{:03}", since / 1000, since % 1000);
}

std::optional<std::string> format_log_line(LogLevel level, std::string_view message,
                                           std::chrono::system_clock::time_point now) {
  const std::optional<std::string_view> tag = level_tag(level);
  if (!tag) return std::nullopt;
  std::string line;
  line.reserve(message.size() + 48);
  line += '[';
  line += log_stamp(now);
  line += "] ";
  line += *tag;
  line += ' ';
  line += message;
  line += '\n';
  return line;
}

LogWriter::LogWriter(std::FILE* error_stream, Clock clock) : error_stream_(error_stream), clock_(std::move(clock)) {}

void LogWriter::set_file(std::filesystem::path path) {
  if (auto guard = file_.lock()) **guard = std::move(path);
}

void LogWriter::write(LogLevel level, std::string_view message) {
  if (!level_tag(level)) return;
  try {
    const std::optional<std::string> line = format_log_line(level, message, clock_());
    if (!line) return;
    // One call, so the stream's own lock keeps the line whole among other threads' lines.
    if (error_stream_ != nullptr) (void)std::fwrite(line->data(), 1, line->size(), error_stream_);
    append_to_file(*line);
  } catch (...) {
    // Out of memory while logging: the line is lost, the caller goes on.
  }
}

void LogWriter::append_to_file(std::string_view line) {
  auto guard = file_.lock();
  if (!guard || !**guard) return;
  const std::filesystem::path& path = ***guard;
  // The size check and the append happen under the one lock, so no other line slips in between.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kLogFileLimit) {
    (void)open_file(path, FileOpen{.access = FileAccess::Write, .creation = FileCreation::CreateOrTruncate});
  }
  auto file = open_file(path, FileOpen{.access = FileAccess::Write, .creation = FileCreation::OpenOrCreate,
                                       .append = true});
  if (!file) return;
  (void)write_all_or_errno(file->get(), as_bytes(line));
}

LogWriter& process_log() {
  static LogWriter writer(stderr, [] { return std::chrono::system_clock::now(); });
  return writer;
}

void set_log_file_path(std::filesystem::path path) { process_log().set_file(std::move(path)); }

void write_log_line(LogLevel level, std::string_view message) { process_log().write(level, message); }

std::string source_location_text(const std::source_location& where) {
  return fmt::format("{}:{}", where.file_name(), where.line());
}

void report_error(std::string_view message, std::source_location where) {
  if (const ErrorRecordSink sink = error_record_sink.load()) {
    try {
      sink(kRuntimeErrorSummary, source_location_text(where));
    } catch (...) {
    }
  }
  write_log_line(LogLevel::Error, message);
}

void set_error_record_sink(ErrorRecordSink sink) noexcept { error_record_sink.store(sink); }

}  // namespace tavn
