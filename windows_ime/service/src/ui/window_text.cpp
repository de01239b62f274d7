// SPDX-License-Identifier: Apache-2.0
#include "ui/window_text.h"

#include <string>

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"

namespace tavn {

bool set_window_text_if_changed(WindowHandle window, std::string_view text) {
  if (window_text(window) == text) return false;
  const std::string owned(text);
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(owned.c_str()));
  (void)invalidate_rect(window, std::nullopt, false);
  return true;
}

}  // namespace tavn
