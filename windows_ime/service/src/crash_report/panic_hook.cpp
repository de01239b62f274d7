// SPDX-License-Identifier: Apache-2.0
#include "crash_report/panic_hook.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "crash_report/crash_record.h"
#include "device/device_id.h"
#include "ime_core/platform/file_system.h"
#include "platform/fatal_signal.h"
#include "product/version.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

constexpr unsigned kCrashFolderPermissions = 0700;

// ---- the fatal-signal record, made only of what was prepared at installation ----

// The summary as a quoted JSON string; size 0 when it did not fit.
struct QuotedSummary {
  std::array<char, 1100> text{};
  std::size_t size = 0;
};

thread_local QuotedSummary thread_fault_summary;
thread_local std::source_location thread_fault_location;
thread_local bool thread_fault_noted = false;

struct FatalRecordPlan {
  std::string folder;          // ends in "/"
  std::string before_detail;   // the record up to the detail's text
  std::string before_time;     // from the end of the detail to the time's text
  std::string before_summary;  // from the end of the time to the quoted summary
  QuotedSummary fallback_summary;
  std::source_location fallback_location;
  std::array<char, 32 * 1024> record{};
  std::array<char, 4096> final_path{};
  std::array<char, 4096> temporary_path{};
};

std::atomic<FatalRecordPlan*> fatal_plan{nullptr};
std::atomic<bool> fatal_record_taken{false};
std::atomic<bool> terminate_recorded{false};
std::terminate_handler previous_terminate = nullptr;

QuotedSummary quote_summary(const std::source_location& where) {
  std::string json;
  append_json_string(json, cut_utf8(panic_summary(where), kCrashSummaryLimit));
  QuotedSummary quoted;
  if (json.size() <= quoted.text.size()) {
    std::copy(json.begin(), json.end(), quoted.text.begin());
    quoted.size = json.size();
  }
  return quoted;
}

// Appends into a fixed buffer, dropping what does not fit; false once anything was dropped.
struct FixedText {
  char* data;
  std::size_t capacity;
  std::size_t used = 0;
  bool whole = true;

  void put(std::string_view text) noexcept {
    if (capacity - used < text.size()) {
      whole = false;
      return;
    }
    for (const char c : text) data[used++] = c;
  }
  void put_hex(std::uintptr_t value) noexcept {
    static constexpr char kHex[] = "0123456789abcdef";
    char digits[2 * sizeof value];
    std::size_t n = 0;
    do {
      digits[n++] = kHex[value & 0xF];
      value >>= 4;
    } while (value != 0);
    put("0x");
    while (n > 0) put(std::string_view(&digits[--n], 1));
  }
  void put_decimal(std::uint64_t value) noexcept {
    if (!append_decimal(value, 1, data, capacity, used)) whole = false;
  }
};

// Runs inside the signal: no allocation, no lock, only the calls of platform/fatal_signal.h.
void write_fatal_record(int signal_number) noexcept {
  if (is_abort_signal(signal_number) && terminate_recorded.load()) return;
  FatalRecordPlan* plan = fatal_plan.load();
  // One record per process: a second thread that faults meanwhile dies without one.
  if (plan == nullptr || fatal_record_taken.exchange(true)) return;

  const std::int64_t ms = signal_safe_unix_ms();
  const std::int64_t pid = signal_safe_process_id();
  FixedText record{plan->record.data(), plan->record.size()};
  record.put(plan->before_detail);
  record.put(fatal_signal_name(signal_number));
  record.put("\\n");
  void* frames[64];
  const std::size_t count = capture_return_addresses(frames, 64);
  for (std::size_t i = 0; i < count; ++i) {
    record.put_decimal(i);
    record.put(": ");
    record.put_hex(reinterpret_cast<std::uintptr_t>(frames[i]));
    record.put("\\n");
  }
  if (count == 0) record.put("unsupported backtrace");
  record.put(plan->before_time);
  char time[32];
  record.put(std::string_view(time, format_occurred_at(ms / 1000, time, sizeof time)));
  record.put(plan->before_summary);
  const QuotedSummary& summary = thread_fault_summary.size != 0 ? thread_fault_summary : plan->fallback_summary;
  record.put(std::string_view(summary.text.data(), summary.size));
  record.put("}");
  if (!record.whole) return;

  char name[128];
  const std::size_t name_size = format_record_name(kCrashKindPanic, ms, pid, next_record_sequence(), name, sizeof name);
  FixedText final_path{plan->final_path.data(), plan->final_path.size() - 1};
  final_path.put(plan->folder);
  final_path.put(std::string_view(name, name_size));
  FixedText temporary{plan->temporary_path.data(), plan->temporary_path.size() - 1};
  temporary.put(plan->folder);
  temporary.put(".");
  temporary.put(std::string_view(name, name_size));
  // Named as an atomic write names its temporary, so that a later start knows whose it is.
  temporary.put(".");
  temporary.put_decimal(static_cast<std::uint64_t>(pid));
  temporary.put(".fatal.tmp");
  if (name_size == 0 || !final_path.whole || !temporary.whole) return;
  plan->final_path[final_path.used] = '\0';
  plan->temporary_path[temporary.used] = '\0';
  (void)signal_safe_write_file(plan->temporary_path.data(), plan->final_path.data(), plan->record.data(), record.used);
}

std::string member(std::string_view key, std::string_view value) {
  std::string text;
  append_json_string(text, key);
  text += ':';
  append_json_string(text, value);
  return text;
}

// Everything of a signal's record but the detail, the time and the summary, in key order.
FatalRecordPlan* prepare_fatal_plan(std::string_view process, std::source_location where) {
  auto plan = std::make_unique<FatalRecordPlan>();
  const std::filesystem::path folder = crash_queue_dir();
  (void)create_dirs(folder, kCrashFolderPermissions);
  plan->folder = folder.string() + "/";
  plan->before_detail = "{" + member("appVersion", kProductVersion) + "," + member("build", "") + ",\"detail\":\"";
  plan->before_time = "\"," + member("deviceId", device_id().identifier) + "," +
                      member("deviceModel", kBuildArchitecture) + "," + member("kind", kCrashKindPanic) +
                      ",\"occurredAt\":\"";
  plan->before_summary = "\"," + member("osVersion", kBuildOsVersion) + "," + member("platform", kBuildPlatform) +
                         "," + member("process", process) + ",\"summary\":";
  plan->fallback_summary = quote_summary(where);
  plan->fallback_location = where;
  return plan.release();
}

void on_terminate() {
  static std::atomic<bool> entered{false};
  if (!entered.exchange(true)) {
    try {
      const FatalRecordPlan* plan = fatal_plan.load();
      const std::source_location fallback =
          thread_fault_noted ? thread_fault_location
                             : (plan != nullptr ? plan->fallback_location : std::source_location::current());
      const PanicInfo info = panic_info_of(std::current_exception(), fallback);
      terminate_recorded.store(true);
      run_panic_hook(info);
    } catch (...) {
    }
  }
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void note_thread_fault_location(std::source_location where) noexcept {
  thread_fault_location = where;
  thread_fault_noted = true;
  try {
    thread_fault_summary = quote_summary(where);
  } catch (...) {
    thread_fault_summary.size = 0;
  }
}

void install_panic_hook(std::string_view process, std::source_location where) {
  set_thread_start_hook(note_thread_fault_location);
  chain_panic_hook([process = std::string(process)](PanicHook previous) -> PanicHook {
    return [process, previous = std::move(previous)](const PanicInfo& info) {
      // Straight to the folder: no queue, no duplicate test, no cap.
      (void)write_crash_record(process, kCrashKindPanic, panic_summary(info.location), info.trace);
      if (previous) previous(info);
    };
  });
  if (fatal_plan.load() == nullptr) {
    fatal_plan.store(prepare_fatal_plan(process, where));
    previous_terminate = std::set_terminate(on_terminate);
    install_fatal_signal_handler(write_fatal_record);
  }
}

}  // namespace tavn
