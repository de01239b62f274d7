// SPDX-License-Identifier: Apache-2.0
#pragma once
// AttachThreadInput: one thread's input state shared with another's, so that a thread may give the
// foreground and the focus to a window of the thread it attached to. Threads are this process's
// (as window_thread_process counts them) and the foreground program's kForeignGuiThread while it
// is recorded.
#include <cstdint>
#include <utility>
#include <vector>

namespace tavn {

// Attaches from to to, or detaches them. False for a thread attached to itself, a thread id 0,
// the foreground program's thread while none is recorded, a pair attached already, or a detach of
// a pair that is not attached.
bool attach_thread_input(std::uint64_t from, std::uint64_t to, bool attach);

// The pairs attached now, in the order they were attached, for tests.
std::vector<std::pair<std::uint64_t, std::uint64_t>> attached_thread_inputs();

}  // namespace tavn
