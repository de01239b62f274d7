// SPDX-License-Identifier: Apache-2.0
#include "shell/window_title.h"

#include "text_catalog/ui_strings.h"

namespace tavn::settings_shell {

std::string settings_window_title() { return localized_text(current_ui_string_tables(), "app.settings_title"); }

}  // namespace tavn::settings_shell
