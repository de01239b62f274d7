// SPDX-License-Identifier: Apache-2.0
#pragma once
// The "account" page of the settings window.
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_account_page(const UiTables& strings, const PageData& data);

}  // namespace tavn::settings_model
