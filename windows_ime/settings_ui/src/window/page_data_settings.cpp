// SPDX-License-Identifier: Apache-2.0
#include "window/page_data_settings.h"

#include "language/language.h"

namespace tavn::settings_window {

void copy_page_settings(const Settings& settings, std::uint16_t system_ui_language, settings_model::PageData& data) {
  data.offline_mode = settings.offline_mode;
  data.key_sound = settings.key_sound;
  data.phrase_recent_first = settings.phrase_recent_first;
  data.bo_layout = settings.bo_layout;
  data.input_language = language_from_code(settings.input_language);
  data.system_ui_language = system_ui_language;
}

}  // namespace tavn::settings_window
