// SPDX-License-Identifier: Apache-2.0
#pragma once
// Holds back every message of one number posted to one window, as a busy message loop would: the
// message loop takes it and finds WM_NULL.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_hooks.h"

namespace tavn::tip::testing {

class HeldMessages {
 public:
  HeldMessages(std::uint64_t window, std::uint32_t message) : window_(window), message_(message) {
    hook_ = set_windows_hook(HookKind::GetMessage, [this](int code, std::uintptr_t remove, std::intptr_t lparam) {
      constexpr std::uintptr_t kPmRemove = 1;
      auto* taken = reinterpret_cast<WindowMessage*>(lparam);
      if (code == kHcAction && remove == kPmRemove && taken->window.value == window_ && taken->message == message_) {
        ++held_;
        taken->message = 0;
      }
      return call_next_hook(hook_, code, remove, lparam);
    });
  }
  ~HeldMessages() { (void)unhook_windows_hook(hook_); }
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;
  std::size_t held() const { return held_; }

 private:
  std::uint64_t window_;
  std::uint32_t message_;
  HookHandle hook_;
  std::size_t held_ = 0;
};

}  // namespace tavn::tip::testing
