// SPDX-License-Identifier: Apache-2.0
#pragma once
// The typing page: learning, recall aids, space-bar selection, punctuation and spacing rules, the
// two list sheets and a try-out area. Pure over the catalog.
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_input_section(const UiTables& strings);

}  // namespace tavn::settings_model
