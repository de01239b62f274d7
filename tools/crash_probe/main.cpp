// SPDX-License-Identifier: Apache-2.0
// tavn-crash-probe MODE [STDERR_FILE]: sets up crash records as a program entry does (process
// "service", in the data folder of TAVN_DATA_DIR), prints where its panics are placed, then faults
// as MODE says. With STDERR_FILE, standard error goes to that file.
//   thread-panic   a named thread panics; the program waits for that thread's record and for
//                  the panic's message on standard error, prints "alive" and exits 0
//   thread-throw   the same with a std::runtime_error thrown by the thread body
//   null-write     the main thread writes through a null pointer (dies by SIGSEGV)
//   thread-null    a named thread does so
//   terminate      the main thread throws out of a noexcept function (dies by SIGABRT)
//   abort          the main thread calls std::abort (dies by SIGABRT)
// Printed first: "setup <file>:<line>", "starter <file>:<line>" and "panic <file>:<line>", the
// locations of the set-up call, of the thread start and of the panic.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "crash_report/crash_queue.h"
#include "crash_report/crash_record.h"
#include "crash_report/panic_hook.h"
#include "log/service_log.h"
#include "threads/named_thread.h"

namespace {

const std::source_location panic_site = std::source_location::current();

void print_location(const char* what, const std::source_location& where) {
  std::printf("%s %s\n", what, tavn::source_location_text(where).c_str());
}

[[noreturn]] void probe_panic() { tavn::panic("probe panic", panic_site); }

// The fault itself is the point: the undefined-behaviour checks would end the probe before the write.
__attribute__((no_sanitize("undefined"))) void write_through_null() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

void throw_error() { throw std::runtime_error("probe terminate"); }

// Called through a pointer the compiler cannot see through, as a callback would be.
void (*volatile thrower)() = throw_error;

void throw_from_noexcept() noexcept { thrower(); }

// Set once every earlier hook, the default one that prints to standard error included, has run.
std::atomic<bool> hooks_done{false};

void chain_done_marker() {
  tavn::chain_panic_hook([](tavn::PanicHook previous) -> tavn::PanicHook {
    return [previous = std::move(previous)](const tavn::PanicInfo& info) {
      if (previous) previous(info);
      hooks_done.store(true);
    };
  });
}

bool wait_for_panic_record() {
  const std::filesystem::path folder = tavn::crash_queue_dir();
  for (int i = 0; i < 1000; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("panic-") && name.ends_with(".json") && hooks_done.load()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int start_faulting_thread(void (*body)(), bool wait) {
  const std::source_location starter = std::source_location::current();
  print_location("starter", starter);
  std::fflush(stdout);
  if (!tavn::start_named_thread("tavn-probe-worker-thread", [body] { body(); }, starter)) return 3;
  if (!wait) {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    return 5;
  }
  if (!wait_for_panic_record()) return 4;
  // The thread is gone; this one runs on.
  std::puts("alive");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  if (argc == 3 && std::freopen(argv[2], "w", stderr) == nullptr) return 2;
  const std::string_view mode = argv[1];
  const std::source_location setup = std::source_location::current();
  tavn::start_crash_records("service", setup);
  chain_done_marker();
  print_location("setup", setup);
  print_location("panic", panic_site);
  std::fflush(stdout);
  if (mode == "thread-panic") return start_faulting_thread([] { probe_panic(); }, true);
  if (mode == "thread-throw") return start_faulting_thread([] { throw std::runtime_error("probe error"); }, true);
  if (mode == "thread-null") return start_faulting_thread(write_through_null, false);
  if (mode == "null-write") {
    write_through_null();
    return 5;
  }
  if (mode == "abort") std::abort();
  if (mode == "terminate") {
    throw_from_noexcept();
    return 5;
  }
  return 2;
}
