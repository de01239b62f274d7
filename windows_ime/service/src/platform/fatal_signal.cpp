// SPDX-License-Identifier: Apache-2.0
#include "platform/fatal_signal.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tavn {
namespace {

// Catches the signals of a fatal fault, hands the number to one installed callback, then re-raises
// so the process still dies by that signal. Installation stores the callback, gives the calling
// thread an alternate stack and registers on_fatal_signal; other threads have to prepare their own
// stack, since sigaltstack works per thread. The remaining functions are for use inside the
// callback: they name the signal, collect return addresses and write a file through system calls
// alone.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

FatalSignalHandler installed_handler = nullptr;

void on_fatal_signal(int signal_number) {
  // SA_RESETHAND has put the default action back; the raise below is delivered once this returns.
  const int saved = errno;
  if (installed_handler != nullptr) installed_handler(signal_number);
  (void)::raise(signal_number);
  errno = saved;
}

}  // namespace

void prepare_fatal_signal_stack() {
  // Each thread's stack stays until the process ends: a thread that ends leaves it unused.
  constexpr std::size_t kStackSize = 64 * 1024;
  stack_t current{};
  // A thread that already has an alternate stack keeps it, so repeated calls allocate nothing
  // more.
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  void* memory = std::malloc(kStackSize);
  if (memory == nullptr) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kStackSize;
  if (::sigaltstack(&stack, nullptr) != 0) std::free(memory);
}

void install_fatal_signal_handler(FatalSignalHandler handler) {
  // Stored before sigaction, so a signal arriving right after registration already finds it.
  installed_handler = handler;
  // The first backtrace loads the unwinder; done here, the handler never loads anything.
  void* warm[4];
  (void)::backtrace(warm, 4);
  prepare_fatal_signal_stack();
  struct sigaction action{};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  ::sigemptyset(&action.sa_mask);
  for (const int signal_number : kFatalSignals) (void)::sigaction(signal_number, &action, nullptr);
}

bool is_abort_signal(int signal_number) noexcept { return signal_number == SIGABRT; }

std::string_view fatal_signal_name(int signal_number) noexcept {
  switch (signal_number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

std::size_t capture_return_addresses(void** out, std::size_t capacity) noexcept {
  const int n = ::backtrace(out, static_cast<int>(capacity));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::int64_t signal_safe_unix_ms() noexcept {
  struct timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  // 12 s and 345'678'901 ns give 12'000 + 345 = 12'345.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t signal_safe_process_id() noexcept { return ::getpid(); }

bool signal_safe_write_file(const char* temporary, const char* final_path, const char* bytes, std::size_t size) noexcept {
  // O_EXCL turns an existing temporary into a failure, and the early return leaves that file in
  // place.
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    // An interrupted write is repeated from the same position; a partial one advances bytes and
    // size below.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so final_path is not switched to content that failed to reach the
  // disk.
  ok = ok && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even when ok is already false.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary, final_path) == 0;
  if (!ok) (void)::unlink(temporary);
  return ok;
}

}  // namespace tavn
