// SPDX-License-Identifier: Apache-2.0
#pragma once
// The appearance page: app theme, background, candidate skin with its live preview, light or dark,
// candidate text and panel metrics, the status bar, the interface language and the key sound.
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_appearance_page(const UiTables& strings, const PageData& data);

}  // namespace tavn::settings_model
