#include "window/action_works.h"

#include "window/action_dispatch.h"
#include "window/settings_reset.h"

namespace tavn::settings_window {

void install_action_works(const std::filesystem::path& settings_path) {
  register_action_work<pending::ResetDefaults>([settings_path](const PendingAction&, const ActionStep& step) {
    return reset_defaults_work(step.window, settings_path);
  });
}

}  // namespace tavn::settings_window
