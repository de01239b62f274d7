// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a host key's replay asks of the window system: the thread's keyboard state, a thread hook
// over the messages it takes, a message sent to the application's window, and whether that window
// still exists.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tavn::tip {

// GetKeyboardState and SetKeyboardState of the calling thread.
bool read_keyboard_state(std::array<std::uint8_t, 256>& keys);
bool write_keyboard_state(const std::array<std::uint8_t, 256>& keys);

// A WH_GETMESSAGE hook of the calling thread: (code, PM_REMOVE or not, the message). 0 when it
// cannot be installed.
using GetMessageHook = std::function<std::intptr_t(int code, std::uintptr_t remove, std::intptr_t message)>;
std::uint64_t install_get_message_hook(GetMessageHook procedure);
// The message such a hook is shown (its lParam), as far as the replay reads it.
struct HookedMessage {
  std::uint64_t window = 0;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};
std::optional<HookedMessage> hooked_message(std::intptr_t lparam);
// The message rewritten in place, before the application's loop gets it.
void rewrite_hooked_message(std::intptr_t lparam, const HookedMessage& message);

// WH_CALLWNDPROC and WH_CALLWNDPROCRET hooks of the calling thread, shown each sent message.
struct HookedSend {
  std::uint64_t window = 0;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
};
using SendHook = std::function<std::intptr_t(int code, std::uintptr_t wparam, std::intptr_t lparam)>;
std::uint64_t install_call_hook(SendHook procedure);
std::uint64_t install_return_hook(SendHook procedure);
std::optional<HookedSend> hooked_send(std::intptr_t lparam);
std::optional<HookedSend> hooked_send_result(std::intptr_t lparam);

// GetAncestor (GA_ROOT) of GetForegroundWindow and of a window; 0 for none.
std::uint64_t foreground_root_window();
std::uint64_t root_window_of(std::uint64_t window);

std::intptr_t call_next_thread_hook(std::uint64_t hook, int code, std::uintptr_t wparam, std::intptr_t lparam);
void remove_thread_hook(std::uint64_t hook);

// SendMessageW to the window.
std::intptr_t send_to_window(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
// IsWindow.
bool window_exists(std::uint64_t window);

}  // namespace tavn::tip
