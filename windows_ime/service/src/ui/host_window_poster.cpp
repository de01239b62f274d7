// SPDX-License-Identifier: Apache-2.0
#include "ui/host_window_poster.h"

#include <memory>

namespace tavn {

bool HostWindowPoster::post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  return post_message(window_, message, wparam, lparam);
}

void publish_host_window(UiHandle& ui, WindowHandle window) {
  ui.host_window.store(std::make_shared<HostWindowPoster>(window));
}

}  // namespace tavn
