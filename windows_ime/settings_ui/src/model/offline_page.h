// SPDX-License-Identifier: Apache-2.0
#pragma once
// The offline recognition page ("offline_ai"), shown when client-config.json offers the feature or
// the service's package status says it is visible.
#include <span>
#include <vector>

#include "language/language.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// While the page is on screen it stays; otherwise a held package status decides, and without one
// the client configuration does.
bool offline_page_offered(const PageData& data);

SettingsPage build_offline_page(const UiTables& strings, const PageData& data);

// The Mongolian scripts among the languages in use (mvf and mn_cyrl), in the order given.
std::vector<Language> mongolian_scripts_in_use(std::span<const Language> languages);

// The languages a screen capture can be read in: the installed Mongolian scripts of a package that
// is being set up or ready, in the status's order; none otherwise.
std::vector<Language> mongolian_scripts_in_use(const PageData& data);

}  // namespace tavn::settings_model
