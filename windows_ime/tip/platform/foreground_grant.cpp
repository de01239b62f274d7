// SPDX-License-Identifier: Apache-2.0
#include "platform/foreground_grant.h"

#include <unistd.h>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

bool foreground_window_is_this_process() {
  const std::optional<WindowHandle> foreground = get_foreground_window();
  if (!foreground) return false;
  const std::optional<WindowThreadProcess> owner = window_thread_process(*foreground);
  return owner && owner->process == static_cast<std::int64_t>(::getpid());
}

void allow_foreground_for(std::uint32_t process_id) {
  (void)allow_set_foreground_window(static_cast<std::int64_t>(process_id));
}

std::uint64_t keyboard_focus_window() {
  const std::optional<WindowHandle> focus = get_focus();
  return focus ? focus->value : 0;
}

}  // namespace tavn::tip
