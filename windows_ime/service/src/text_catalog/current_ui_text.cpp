// SPDX-License-Identifier: Apache-2.0
#include "text_catalog/current_ui_text.h"

#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// Takes one settings snapshot per call and returns an owned copy of the text its ui_language
// selects.
std::string current_ui_text(const SettingsStore& context, std::string_view key) {
  return localized_text(ui_string_tables(current_settings(context)->ui_language), key);
}

}  // namespace tavn
