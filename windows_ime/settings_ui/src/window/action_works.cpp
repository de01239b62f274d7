// SPDX-License-Identifier: Apache-2.0
#include "window/action_works.h"

#include "window/action_dispatch.h"
#include "window/batch_ocr_choice.h"
#include "window/choice_popup_work.h"
#include "window/clipboard_history_works.h"
#include "window/clipboard_sync_enable.h"
#include "window/copy_text_work.h"
#include "window/english_app_works.h"
#include "window/export_text_work.h"
#include "window/font_install.h"
#include "window/input_tool_work.h"
#include "window/lexicon_works.h"
#include "window/link_works.h"
#include "window/phrase_delete_work.h"
#include "window/phrase_file_work.h"
#include "window/running_app_action.h"
#include "window/settings_reset.h"
#include "window/translation_history_work.h"
#include "window/window_title.h"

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
  register_phrase_file_work();
  register_translation_history_work();
  register_batch_ocr_choice_work();
  register_browse_english_app_work();
  register_input_tool_work();
  register_window_title_work();
  register_export_text_work();
  register_clipboard_sync_enable_work();
  register_choice_popup_work();
  register_lexicon_works();
}

}  // namespace tavn::settings_window
