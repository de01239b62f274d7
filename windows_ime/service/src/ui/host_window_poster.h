// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UI host window as other threads reach it: a post to the window the UI thread made, which
// the UI host publishes in UiHandle::host_window once it exists.
#include "platform/window_system/message_loop.h"
#include "shared_state/ui_handle.h"

namespace tavn {

class HostWindowPoster final : public UiPoster {
 public:
  explicit HostWindowPoster(WindowHandle window) : window_(window) {}

  // False once the window is gone.
  bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

  WindowHandle window() const { return window_; }

 private:
  WindowHandle window_;
};

// The UI thread's step once its host window exists: from now on other threads post to it.
void publish_host_window(UiHandle& ui, WindowHandle window);

}  // namespace tavn
