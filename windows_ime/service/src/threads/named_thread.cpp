// SPDX-License-Identifier: Apache-2.0
#include "threads/named_thread.h"

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <memory>
#include <thread>

#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "platform/fatal_signal.h"
#include "platform/sized_thread.h"
#include "threads/panic.h"

namespace tavn {
namespace {

// Starts threads whose bodies cannot let an exception escape. Both starters move the name, the
// body and the start location into a closure that the new thread owns, and that closure calls
// run_named. There the thread is named, the start hook is called and the body runs; whatever
// leaves any of these steps is turned into a PanicInfo and given to the panic hook.
constexpr std::size_t kKernelNameLimit = 15;

thread_local std::string thread_name;
std::atomic<ThreadStartHook> start_hook{nullptr};

void run_named(const std::string& name, const std::function<void()>& body, std::source_location where) noexcept {
  try {
    // Set before anything else that can throw, so a panic in a later step is already reported
    // under this name.
    thread_name = name;
    name_current_thread(name.substr(0, kKernelNameLimit));
    if (const ThreadStartHook hook = start_hook.load()) hook(where);
    prepare_fatal_signal_stack();
    body();
  } catch (...) {
    // Describing the panic allocates strings and may itself throw; an exception leaving this
    // noexcept function would end the whole process.
    try {
      run_panic_hook(panic_info_of(std::current_exception(), where));
    } catch (...) {
      // No memory left even to describe the panic: the thread ends all the same.
    }
  }
}

}  // namespace

bool start_named_thread(std::string name, std::function<void()> body, std::source_location where) {
  try {
    std::thread thread([name = std::move(name), body = std::move(body), where] { run_named(name, body, where); });
    thread.detach();
    return true;
  } catch (...) {
    return false;
  }
}

Result<void> start_named_thread_with_stack(std::string name, std::size_t stack_bytes, std::function<void()> body,
                                           std::source_location where) {
  try {
    auto started = start_detached_thread(
        stack_bytes, [name = std::move(name), body = std::move(body), where] { run_named(name, body, where); });
    if (!started) return fail(os_error_text(started.error()));
    return {};
  } catch (const std::bad_alloc&) {
    // Building the closure allocates before any thread is asked for, so running out of memory
    // there is reported in the same form as a refusal by the system.
    return fail(os_error_text(ENOMEM));
  }
}

const std::string& current_thread_name() noexcept { return thread_name; }

void set_thread_start_hook(ThreadStartHook hook) noexcept { start_hook.store(hook); }

}  // namespace tavn
