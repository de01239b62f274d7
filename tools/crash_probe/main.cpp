// tavn-crash-probe MODE: sets up crash records as a program entry does (process "service", in the
// data folder of TAVN_DATA_DIR), then faults as MODE says:
//   thread-panic   a named thread panics; the program waits for that thread's record, prints
//                  "alive" and exits 0
//   thread-throw   the same with a std::runtime_error thrown by the thread body
//   null-write     the main thread writes through a null pointer (dies by SIGSEGV)
//   thread-null    a named thread does so
//   terminate      the main thread throws out of a noexcept function
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "crash_report/crash_queue.h"
#include "crash_report/crash_record.h"
#include "crash_report/panic_hook.h"
#include "threads/named_thread.h"

namespace {

// The panic tests look for this line in the record's summary.
[[noreturn]] void probe_panic() { tavn::panic("probe panic"); }

void write_through_null() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

void throw_error() { throw std::runtime_error("probe terminate"); }

// Called through a pointer the compiler cannot see through, as a callback would be.
void (*volatile thrower)() = throw_error;

void throw_from_noexcept() noexcept { thrower(); }

bool wait_for_panic_record() {
  const std::filesystem::path folder = tavn::crash_queue_dir();
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("panic-") && name.ends_with(".json")) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int run_thread_fault(void (*body)()) {
  if (!tavn::start_named_thread("tavn-probe-worker-thread", [body] { body(); })) return 3;
  if (!wait_for_panic_record()) return 4;
  std::puts("alive");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string_view mode = argv[1];
  tavn::start_crash_records("service");
  if (mode == "thread-panic") return run_thread_fault([] { probe_panic(); });
  if (mode == "thread-throw") return run_thread_fault([] { throw std::runtime_error("probe error"); });
  if (mode == "null-write") {
    write_through_null();
    return 0;
  }
  if (mode == "thread-null") {
    (void)tavn::start_named_thread("tavn-probe-null", [] { write_through_null(); });
    std::this_thread::sleep_for(std::chrono::seconds(10));
    return 0;
  }
  if (mode == "terminate") {
    throw_from_noexcept();
    return 0;
  }
  return 2;
}
