// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's windows as the focus reports and the host window watch see them: which
// window has the keyboard focus and whether it is this thread's, the subclass that watches a
// transitory context's window, and the time of the message being handled.
#include <cstdint>

namespace tavn::tip {

// The focus window of the foreground thread, 0 when none.
std::uint64_t foreground_focus_window();
// The window exists and was made by the calling thread.
bool is_window_of_this_thread(std::uint64_t window);

using HostSubclassProc = std::intptr_t (*)(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);
bool subclass_host_window(std::uint64_t window, HostSubclassProc procedure, std::uintptr_t id,
                          std::uintptr_t ref_data);
void remove_host_window_subclass(std::uint64_t window, std::uintptr_t id);
// The next older procedure of the window, from inside a subclass procedure.
std::intptr_t default_host_window_proc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam);
// PostMessageW with wParam and lParam 0; false when the window is gone.
bool post_window_message(std::uint64_t window, std::uint32_t message);
// The same with a wParam.
bool post_window_message_with(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam);
// GetMessageTime: the time of the last message the thread took from its queue.
std::uint32_t current_message_time();

}  // namespace tavn::tip
