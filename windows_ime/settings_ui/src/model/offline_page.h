#pragma once
// The offline recognition page ("offline_ai"), shown when client-config.json offers the feature or
// the service's package status says it is visible.
#include <span>

#include "language/language.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_offline_page(const UiTables& strings, const PageData& data);

// The Mongolian scripts among the languages in use (mvf and mn_cyrl, in that order).
std::vector<Language> mongolian_scripts_in_use(std::span<const Language> languages);

}  // namespace tavn::settings_model
