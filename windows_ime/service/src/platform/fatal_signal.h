// SPDX-License-Identifier: Apache-2.0
#pragma once
// The stand-in for the unhandled-exception filter: a handler for the signals of a fatal fault
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), and the few calls it may make. The handler runs on
// the faulting thread inside the signal; when it returns, the signal is raised again with its
// default action, so the process still ends by it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavn {

using FatalSignalHandler = void (*)(int signal_number) noexcept;

// Installs handler for the fatal signals (once; a second call replaces the handler) and gives
// the calling thread a stack of its own for it.
void install_fatal_signal_handler(FatalSignalHandler handler);

// Gives the calling thread a signal stack of its own, so a stack overflow still reaches the
// handler. Threads started by the service's starter call it themselves.
void prepare_fatal_signal_stack();

// True for the signal std::abort raises.
bool is_abort_signal(int signal_number) noexcept;

// "SIGSEGV" and so on; "signal" for any other number.
std::string_view fatal_signal_name(int signal_number) noexcept;

// What the handler may call: each only makes async-signal-safe calls.
// Return addresses of the calling thread's stack, innermost first; the first call happens at
// installation, so nothing is loaded later.
std::size_t capture_return_addresses(void** out, std::size_t capacity) noexcept;
std::int64_t signal_safe_unix_ms() noexcept;
std::int64_t signal_safe_process_id() noexcept;
// Writes bytes to a new file at temporary (0600), flushes it and renames it to final_path; the
// temporary is removed when anything fails. Both paths are NUL-terminated.
bool signal_safe_write_file(const char* temporary, const char* final_path, const char* bytes, std::size_t size) noexcept;

}  // namespace tavn
