// SPDX-License-Identifier: Apache-2.0
#pragma once
// The message-only window that carries work onto the application's thread: its class, the window
// itself and the pointer it keeps for its owner.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::tip {

using EventWindowProc = std::intptr_t (*)(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                          std::intptr_t lparam);

// RegisterClassExW of the class with the procedure; false when it is registered already.
bool register_event_window_class(std::string_view class_name, EventWindowProc procedure);
// Once no window of the class is left, so a module unloaded and loaded again registers its own
// procedure rather than keeping one that pointed into the old copy.
void unregister_event_window_class(std::string_view class_name);
// CreateWindowExW under HWND_MESSAGE, no title, styles or extended style; none with the system's
// error code in error.
std::optional<std::uint64_t> create_message_only_window(std::string_view class_name, std::uint32_t* error);
bool destroy_event_window(std::uint64_t window);
// GWLP_USERDATA.
void set_event_window_data(std::uint64_t window, std::intptr_t data);
std::intptr_t event_window_data(std::uint64_t window);
// DefWindowProcW.
std::intptr_t default_event_window_proc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                        std::intptr_t lparam);

}  // namespace tavn::tip
