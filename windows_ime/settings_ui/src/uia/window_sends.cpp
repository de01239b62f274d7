// SPDX-License-Identifier: Apache-2.0
#include "uia/window_sends.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::settings_uia {

AutomationResult<std::intptr_t> send_to_window(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                               std::intptr_t lparam) {
  if (!is_window(window)) return std::unexpected(AutomationError::ElementNotAvailable);
  if (!is_window_enabled(window)) return std::unexpected(AutomationError::ElementNotEnabled);
  const auto reply =
      send_message_timeout_on_clock(window, message, wparam, lparam, kUiaSendTimeout, SendTimeoutFlags{.abort_if_hung = true});
  if (!reply || *reply == 0) return std::unexpected(AutomationError::ElementNotAvailable);
  if (*reply == -1) return std::unexpected(AutomationError::ElementNotEnabled);
  return *reply;
}

}  // namespace tavn::settings_uia
