// SPDX-License-Identifier: Apache-2.0
#pragma once
// Panics: fatal programming errors that end the thread they happen on. panic() throws one with its
// source location and the stack it was raised from; the thread's starter catches whatever leaves
// a thread body and hands it to the installed panic hook, by default a message on standard error.
// The crash records chain a hook of their own in front of it at start-up.
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace tavn {

struct PanicInfo {
  std::source_location location;
  std::string message;
  std::string trace;  // the stack the panic was raised from, as text
};

using PanicHook = std::function<void(const PanicInfo&)>;

// What panic() throws. Not a std::exception, so code that handles those lets a panic pass on to
// the thread's starter.
class Panic {
 public:
  Panic(std::string message, std::source_location where);
  const PanicInfo& info() const noexcept { return info_; }

 private:
  PanicInfo info_;
};

[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());

// "panic at <file>:<line>".
std::string panic_summary(const std::source_location& where);

// The message the default hook writes to standard error for a panic on the named thread.
std::string panic_message_text(const PanicInfo& info, std::string_view thread_name);

// Installs hook in place of the current one, which it is given to own.
void chain_panic_hook(const std::function<PanicHook(PanicHook previous)>& make);

// Runs the installed hook; a hook that throws is ignored.
void run_panic_hook(const PanicInfo& info) noexcept;

// The panic of something that left a thread body: a Panic's own location, else fallback with the
// stack as it is now.
PanicInfo panic_info_of(std::exception_ptr escaped, std::source_location fallback);

}  // namespace tavn
