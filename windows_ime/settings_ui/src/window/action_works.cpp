#include "window/action_works.h"

#include "window/action_dispatch.h"
#include "window/clipboard_history_works.h"
#include "window/copy_text_work.h"
#include "window/font_install.h"
#include "window/link_works.h"
#include "window/phrase_delete_work.h"
#include "window/running_app_action.h"
#include "window/settings_reset.h"
#include "window/translation_history_work.h"

namespace tavn::settings_window {

void install_action_works(const std::filesystem::path& settings_path) {
  register_action_work<pending::ResetDefaults>([settings_path](const PendingAction&, const ActionStep& step) {
    return reset_defaults_work(step.window, settings_path);
  });
  install_link_works();
  install_copy_text_work();
  register_font_install_work();
  register_running_app_work();
  register_clipboard_history_works();
  register_phrase_delete_work();
  register_translation_history_work();
}

}  // namespace tavn::settings_window
