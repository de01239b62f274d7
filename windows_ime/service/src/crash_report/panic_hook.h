// SPDX-License-Identifier: Apache-2.0
#pragma once
// The panic hook of the crash records: in front of the installed hook (threads/panic.h) it writes
// a "panic" record for every panic, and std::terminate and the fatal signals end in a record too.
#include <source_location>
#include <string_view>

#include "threads/panic.h"

namespace tavn {

// Takes the installed hook out and installs one that writes the record for process and then
// calls it; also routes std::terminate and the fatal signals into records. where names the
// panics of threads that were not started by the starter.
void install_panic_hook(std::string_view process, std::source_location where = std::source_location::current());

// The location a fault of the calling thread is recorded with (the starter calls it, once this
// hook has been registered with it).
void note_thread_fault_location(std::source_location where) noexcept;

}  // namespace tavn
