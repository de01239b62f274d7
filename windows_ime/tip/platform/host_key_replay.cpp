// SPDX-License-Identifier: Apache-2.0
#include "platform/host_key_replay.h"

#include <utility>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

bool read_keyboard_state(std::array<std::uint8_t, 256>& keys) {
  keys = get_keyboard_state();
  return true;
}

bool write_keyboard_state(const std::array<std::uint8_t, 256>& keys) { return set_keyboard_state(keys); }

std::uint64_t install_get_message_hook(GetMessageHook procedure) {
  return set_windows_hook(HookKind::GetMessage, std::move(procedure)).value;
}

std::optional<HookedMessage> hooked_message(std::intptr_t lparam) {
  const auto* message = reinterpret_cast<const WindowMessage*>(lparam);
  if (message == nullptr) return std::nullopt;
  return HookedMessage{message->window.value, message->message, message->wparam, message->lparam};
}

void rewrite_hooked_message(std::intptr_t lparam, const HookedMessage& message) {
  auto* taken = reinterpret_cast<WindowMessage*>(lparam);
  if (taken == nullptr) return;
  taken->window = WindowHandle{message.window};
  taken->message = message.message;
  taken->wparam = message.wparam;
  taken->lparam = message.lparam;
}

std::uint64_t install_call_hook(SendHook procedure) {
  return set_windows_hook(HookKind::CallWndProc, std::move(procedure)).value;
}

std::uint64_t install_return_hook(SendHook procedure) {
  return set_windows_hook(HookKind::CallWndProcRet, std::move(procedure)).value;
}

std::optional<HookedSend> hooked_send(std::intptr_t lparam) {
  const auto* sent = reinterpret_cast<const SentMessage*>(lparam);
  if (sent == nullptr) return std::nullopt;
  return HookedSend{sent->window.value, sent->message, sent->wparam};
}

std::optional<HookedSend> hooked_send_result(std::intptr_t lparam) {
  const auto* sent = reinterpret_cast<const SentMessageResult*>(lparam);
  if (sent == nullptr) return std::nullopt;
  return HookedSend{sent->window.value, sent->message, sent->wparam};
}

std::uint64_t foreground_root_window() {
  const std::optional<WindowHandle> foreground = get_foreground_window();
  return foreground ? root_window_of(foreground->value) : 0;
}

std::uint64_t root_window_of(std::uint64_t window) {
  const std::optional<WindowHandle> root = get_root(WindowHandle{window});
  return root ? root->value : 0;
}

std::intptr_t call_next_thread_hook(std::uint64_t hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  return call_next_hook(HookHandle{hook}, code, wparam, lparam);
}

void remove_thread_hook(std::uint64_t hook) {
  if (hook != 0) (void)unhook_windows_hook(HookHandle{hook});
}

std::intptr_t send_to_window(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                             std::intptr_t lparam) {
  return send_message(WindowHandle{window}, message, wparam, lparam);
}

bool window_exists(std::uint64_t window) { return is_window(WindowHandle{window}); }

}  // namespace tavn::tip
