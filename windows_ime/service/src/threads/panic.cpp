// SPDX-License-Identifier: Apache-2.0
#include "threads/panic.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "platform/stack_trace.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

// Carries a panic from where it is raised to the hook that reports it. panic() throws a Panic that
// already holds its stack text, panic_info_of turns whatever was caught into a PanicInfo, and
// run_panic_hook passes that to the installed hook, at first this one. The hook is shared state
// behind hook_mutex: readers take a shared_ptr copy, and chaining swaps in a new object.
void print_panic(const PanicInfo& info) {
  const std::string text = panic_message_text(info, current_thread_name());
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
}

std::mutex hook_mutex;
std::shared_ptr<const PanicHook> installed_hook = std::make_shared<const PanicHook>(print_panic);

// The copy keeps the hook alive while it runs outside the lock, even if another thread chains a
// new one meanwhile.
std::shared_ptr<const PanicHook> current_hook() {
  std::lock_guard lock(hook_mutex);
  return installed_hook;
}

}  // namespace

// The trace is taken here, before the throw unwinds the stack that it describes.
Panic::Panic(std::string message, std::source_location where)
    : info_{where, std::move(message), current_stack_trace(1)} {}

void panic(std::string message, std::source_location where) { throw Panic(std::move(message), where); }

std::string panic_summary(const std::source_location& where) {
  return fmt::format("panic at {}:{}", where.file_name(), where.line());
}

std::string panic_message_text(const PanicInfo& info, std::string_view thread_name) {
  return fmt::format("thread '{}' panicked at {}:{}:\n{}\n", thread_name.empty() ? "<unnamed>" : thread_name,
                     info.location.file_name(), info.location.line(), info.message);
}

void chain_panic_hook(const std::function<PanicHook(PanicHook previous)>& make) {
  std::lock_guard lock(hook_mutex);
  // make runs with hook_mutex held, so it must not chain or run a hook itself. If it throws, the
  // assignment is never reached and the previous hook stays installed.
  installed_hook = std::make_shared<const PanicHook>(make(*installed_hook));
}

void run_panic_hook(const PanicInfo& info) noexcept {
  try {
    const std::shared_ptr<const PanicHook> hook = current_hook();
    if (hook && *hook) (*hook)(info);
  } catch (...) {
  }
}

PanicInfo panic_info_of(std::exception_ptr escaped, std::source_location fallback) {
  try {
    // Rethrowing is the way to learn the type behind an exception_ptr. A null pointer skips this
    // and gets the std::terminate text below.
    if (escaped) std::rethrow_exception(escaped);
    return PanicInfo{fallback, "std::terminate called", current_stack_trace(1)};
  } catch (const Panic& raised) {
    return raised.info();
  } catch (const std::exception& error) {
    return PanicInfo{fallback, error.what(), current_stack_trace(1)};
  } catch (...) {
    return PanicInfo{fallback, "unknown exception", current_stack_trace(1)};
  }
}

}  // namespace tavn
