// SPDX-License-Identifier: Apache-2.0
#pragma once
// A crash record: one small JSON file in logs/crash_queue of the data folder describing one fault
// (an error reported by the code, a hang of the main thread, a panic). The service, the settings
// program and the updater all write there; the service uploads and deletes them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json_write.h"

namespace tavn {

inline constexpr std::string_view kCrashKindError = "error";
inline constexpr std::string_view kCrashKindWatchdog = "watchdog";
inline constexpr std::string_view kCrashKindPanic = "panic";

inline constexpr std::size_t kCrashSummaryLimit = 500;
inline constexpr std::size_t kCrashDetailLimit = 65'536;

// logs/crash_queue below the data folder; nothing is made.
std::filesystem::path crash_queue_dir();

// The longest prefix of text of at most limit bytes that ends on a character boundary.
std::string_view cut_utf8(std::string_view text, std::size_t limit);

// The texts of one record before serialisation; summary and detail are cut when written.
struct CrashRecordFields {
  std::string device_id;
  std::string process;
  std::string kind;
  std::string summary;
  std::string detail;
  std::int64_t occurred_unix_seconds = 0;
};

// The record as stored: compact JSON, keys in byte order, text outside ASCII as UTF-8.
std::string crash_record_json(const CrashRecordFields& fields);

// Formatting that allocates nothing, so the fatal-signal path can use it too. Each writes into out
// and answers the bytes written, 0 when out is too small.
// The decimal digits of value, at least min_digits of them (zero-filled), appended at out[used];
// false, with nothing appended, when they do not fit.
bool append_decimal(std::uint64_t value, std::size_t min_digits, char* out, std::size_t capacity,
                    std::size_t& used) noexcept;
// "YYYY-MM-DDTHH:MM:SSZ" of a time in seconds since 1970 UTC; earlier times read as 1970-01-01.
std::size_t format_occurred_at(std::int64_t unix_seconds, char* out, std::size_t capacity) noexcept;
// "<kind>-<unix ms>-<pid>-<sequence>.json"; negative milliseconds read as 0.
std::size_t format_record_name(std::string_view kind, std::int64_t unix_ms, std::int64_t pid, std::uint64_t sequence,
                               char* out, std::size_t capacity) noexcept;
std::string occurred_at_text(std::int64_t unix_seconds);
std::string record_file_name(std::string_view kind, std::int64_t unix_ms, std::int64_t pid, std::uint64_t sequence);

// The process-wide sequence of record names: taken and moved once per record written.
std::uint64_t next_record_sequence() noexcept;

// Where records go and what they are stamped with; the defaults are the process's own.
struct CrashRecordTarget {
  std::filesystem::path folder;
  std::function<std::string()> device_id;
  std::function<std::chrono::system_clock::time_point()> wall_clock;
};

// crash_queue_dir, the stored device identifier, the system clock.
CrashRecordTarget process_crash_target();

// Makes the folder (0700) and writes the record under a new name through the atomic file write
// (0600). The error is that of the folder or of the write.
Result<void> write_crash_record(const CrashRecordTarget& target, std::string_view process, std::string_view kind,
                                std::string_view summary, std::string_view detail);
Result<void> write_crash_record(std::string_view process, std::string_view kind, std::string_view summary,
                                std::string_view detail);

}  // namespace tavn
