// SPDX-License-Identifier: Apache-2.0
#include "crash_report/crash_record.h"

#include <fmt/format.h>

#include <atomic>

#include "data_files/file_transaction.h"
#include "device/device_id.h"
#include "dirs/install_dirs.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "product/version.h"

namespace tavn {
namespace {

// Builds crash records and stores each as its own JSON file. A write makes the folder, gathers the
// fields with the target's device id and clock, serialises them, and then names the file by kind,
// time, process id and a process-wide sequence number. Dates and names are formatted into buffers
// supplied by the caller, and the std::string variants wrap those same routines.
constexpr unsigned kCrashFolderPermissions = 0700;

std::atomic<std::uint64_t> record_sequence{0};

// Appends the whole text or nothing. used must not exceed capacity, or the unsigned subtraction
// would wrap.
bool put_text(std::string_view text, char* out, std::size_t capacity, std::size_t& used) {
  if (capacity - used < text.size()) return false;
  for (const char c : text) out[used++] = c;
  return true;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date.
CivilDate civil_from_days(std::int64_t days) noexcept {
  // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. Day 0
  // becomes 719468: era 4, day of era 135080, year of era 369, day of year 306, which comes out as
  // 1 January 1970.
  days += 719468;
  // An era is 400 years, or 146097 days. Division truncates toward zero, so negative days are
  // shifted first to round down: -1 gives era -1.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
  const std::uint64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::uint64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0, so 10 and 11 are January and February, which belong to the next
  // calendar year; hence the 1 added to the year below.
  const std::uint64_t mp = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<unsigned>(day_of_year - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

bool append_decimal(std::uint64_t value, std::size_t min_digits, char* out, std::size_t capacity,
                    std::size_t& used) noexcept {
  // Twenty digits hold the largest 64-bit value; a larger min_digits is capped there too.
  char digits[20];
  std::size_t n = 0;
  // Digits are gathered lowest first and written out backwards. Running the body at least once
  // gives 0 its one digit; 7 with min_digits 2 is gathered as '7', '0' and written as "07".
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < min_digits && n < sizeof digits) digits[n++] = '0';
  if (capacity - used < n) return false;
  while (n > 0) out[used++] = digits[--n];
  return true;
}

std::filesystem::path crash_queue_dir() { return resolve_data_root() / "logs" / "crash_queue"; }

std::string_view cut_utf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte left out. For "a中" (4 bytes) and limit 3 it is a continuation
  // byte, so end steps back to 1 and only "a" remains.
  std::size_t end = limit;
  // Back over continuation bytes: the character they belong to straddles the limit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t format_occurred_at(std::int64_t unix_seconds, char* out, std::size_t capacity) noexcept {
  // Keeps the quotient and remainder below from going negative. As an example, 90061 is day 1 and
  // second 3661, written as 1970-01-02T01:01:01Z.
  if (unix_seconds < 0) unix_seconds = 0;
  const std::int64_t days = unix_seconds / 86400;
  const std::int64_t second_of_day = unix_seconds % 86400;
  const CivilDate date = civil_from_days(days);
  std::size_t used = 0;
  const bool fits = append_decimal(static_cast<std::uint64_t>(date.year), 4, out, capacity, used) &&
                    put_text("-", out, capacity, used) && append_decimal(date.month, 2, out, capacity, used) &&
                    put_text("-", out, capacity, used) && append_decimal(date.day, 2, out, capacity, used) &&
                    put_text("T", out, capacity, used) &&
                    append_decimal(static_cast<std::uint64_t>(second_of_day / 3600), 2, out, capacity, used) &&
                    put_text(":", out, capacity, used) &&
                    append_decimal(static_cast<std::uint64_t>(second_of_day / 60 % 60), 2, out, capacity, used) &&
                    put_text(":", out, capacity, used) &&
                    append_decimal(static_cast<std::uint64_t>(second_of_day % 60), 2, out, capacity, used) &&
                    put_text("Z", out, capacity, used);
  // The chain stops at the first part that does not fit, so out may hold a partial text when 0 is
  // returned. No terminating null is written.
  return fits ? used : 0;
}

std::size_t format_record_name(std::string_view kind, std::int64_t unix_ms, std::int64_t pid, std::uint64_t sequence,
                               char* out, std::size_t capacity) noexcept {
  std::size_t used = 0;
  const bool fits = put_text(kind, out, capacity, used) && put_text("-", out, capacity, used) &&
                    append_decimal(static_cast<std::uint64_t>(unix_ms < 0 ? 0 : unix_ms), 1, out, capacity, used) &&
                    put_text("-", out, capacity, used) &&
                    append_decimal(static_cast<std::uint64_t>(pid < 0 ? 0 : pid), 1, out, capacity, used) &&
                    put_text("-", out, capacity, used) && append_decimal(sequence, 1, out, capacity, used) &&
                    put_text(".json", out, capacity, used);
  return fits ? used : 0;
}

std::string occurred_at_text(std::int64_t unix_seconds) {
  char buffer[32];
  return std::string(buffer, format_occurred_at(unix_seconds, buffer, sizeof buffer));
}

std::string record_file_name(std::string_view kind, std::int64_t unix_ms, std::int64_t pid, std::uint64_t sequence) {
  // Besides the kind, a name needs at most 66 bytes: three hyphens, ".json", and numbers of up to
  // 19, 19 and 20 digits.
  std::string name(kind.size() + 80, '\0');
  name.resize(format_record_name(kind, unix_ms, pid, sequence, name.data(), name.size()));
  return name;
}

std::uint64_t next_record_sequence() noexcept { return record_sequence.fetch_add(1); }

std::string crash_record_json(const CrashRecordFields& fields) {
  // Texts are stored as UTF-8; bytes that are not are replaced, so the file always reads back.
  const auto well_formed = [](std::string_view text) {
    return is_valid_utf8(text) ? std::string(text) : utf8_lossy(as_bytes(text));
  };
  // Repaired before the cut, because replacing bad bytes can change the length and cut_utf8 relies
  // on valid character boundaries.
  const std::string summary = well_formed(fields.summary);
  const std::string detail = well_formed(fields.detail);
  // The table holds views, so the strings above and fields must outlive the loop. The occurredAt
  // row only keeps the key's place; the loop puts in the time text.
  const std::pair<std::string_view, std::string_view> members[] = {
      {"appVersion", kProductVersion},
      {"build", ""},
      {"detail", cut_utf8(detail, kCrashDetailLimit)},
      {"deviceId", fields.device_id},
      {"deviceModel", kBuildArchitecture},
      {"kind", fields.kind},
      {"occurredAt", ""},
      {"osVersion", kBuildOsVersion},
      {"platform", kBuildPlatform},
      {"process", fields.process},
      {"summary", cut_utf8(summary, kCrashSummaryLimit)},
  };
  const std::string occurred = occurred_at_text(fields.occurred_unix_seconds);
  std::string out;
  out.reserve(256 + summary.size() + detail.size());
  out += '{';
  for (const auto& [key, value] : members) {
    // Only the opening brace is there before the first member, which therefore gets no comma.
    if (out.size() > 1) out += ',';
    append_json_string(out, key);
    out += ':';
    append_json_string(out, key == "occurredAt" ? std::string_view(occurred) : value);
  }
  out += '}';
  return out;
}

CrashRecordTarget process_crash_target() {
  // Both functions run at each write, not when the target is made, so a target kept for long still
  // stamps records with the current time.
  return CrashRecordTarget{crash_queue_dir(), [] { return device_id().identifier; },
                           [] { return std::chrono::system_clock::now(); }};
}

Result<void> write_crash_record(const CrashRecordTarget& target, std::string_view process, std::string_view kind,
                                std::string_view summary, std::string_view detail) {
  if (auto made = create_dirs(target.folder, kCrashFolderPermissions); !made) {
    return fail(os_error_text(made.error()));
  }
  const auto seconds_since = [](std::chrono::system_clock::time_point at) {
    return std::chrono::floor<std::chrono::seconds>(at.time_since_epoch()).count();
  };
  CrashRecordFields fields{target.device_id(), std::string(process), std::string(kind), std::string(summary),
                           std::string(detail), seconds_since(target.wall_clock())};
  const std::string json = crash_record_json(fields);
  // The clock is read a second time here, so the milliseconds in the name can be slightly later
  // than occurredAt.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(target.wall_clock().time_since_epoch()).count();
  // The sequence number keeps apart records of the same kind that one process writes within the
  // same millisecond.
  const std::string name = record_file_name(kind, ms, current_process_id(), next_record_sequence());
  return write_file_atomic(target.folder / name, as_bytes(json));
}

Result<void> write_crash_record(std::string_view process, std::string_view kind, std::string_view summary,
                                std::string_view detail) {
  return write_crash_record(process_crash_target(), process, kind, summary, detail);
}

}  // namespace tavn
