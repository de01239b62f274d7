// SPDX-License-Identifier: Apache-2.0
#include "settings_file/ui_language.h"

#include "text_catalog/ui_strings.h"

namespace tavn::settings_file {

void set_ui_language(UiLanguage language) { set_process_ui_language(language); }

}  // namespace tavn::settings_file
