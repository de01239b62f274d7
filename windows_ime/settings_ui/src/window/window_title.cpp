// SPDX-License-Identifier: Apache-2.0
#include "window/window_title.h"

#include "window/action_dispatch.h"
#include "window/chrome_handlers.h"

namespace tavn::settings_window {

void register_window_title_work() {
  register_action_work<pending::RefreshWindowTitle>([](const PendingAction&, const ActionStep& step) {
    set_window_title(step.window);
    return std::optional<ToastResult>{};
  });
}

}  // namespace tavn::settings_window
