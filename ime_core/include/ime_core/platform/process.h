// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the running process can ask about itself (its environment, its id) and do to itself.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// The variable's value, nullopt when it is not set. An empty value is a value: callers that treat
// empty as unset say so themselves.
std::optional<std::string> environment_value(std::string_view name);

// Sets the variable for this process and the children it starts later; false when the OS refuses
// (a name with '=' or an empty name, no memory). Not safe while other threads read the environment.
bool set_environment_value(std::string_view name, std::string_view value);

// The running program's file, nullopt when the OS does not say.
std::optional<std::filesystem::path> current_executable_path();
// The same with the errno of the failure, for programs that must say why.
std::expected<std::filesystem::path, int> current_executable_path_or_errno();

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process: for
// programs that answer over a pipe and must report a parent that stopped reading.
void ignore_broken_pipe_signal();

// This process's id, e.g. to keep the temporary names of two processes apart.
std::int64_t current_process_id();

// Whether a process with this id exists now (one that has ended but is not yet waited for
// included, and one this process may not signal). Ids below 1 and beyond the OS's range name none.
bool process_is_running(std::int64_t pid);

// Names the calling thread for debuggers and the system's process listings. The name must already
// fit the kernel's 15 bytes; a name that cannot be set is left unset, as it is only an aid.
void name_current_thread(const std::string& name);

// Ends this process at once, as a crash or a power cut would: nothing is flushed, no destructor
// or exit handler runs. For test programs that must stop at a named step.
[[noreturn]] void kill_current_process();

}  // namespace tavn
