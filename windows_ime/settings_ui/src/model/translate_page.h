// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translate page: the mode switch, the language choices with the swap button, the tools of the
// current mode, the input with its buttons, the result with its origin badge and copy button, and
// the recent translations. Whether a button can be used follows from the page data alone.
#include <string_view>

#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// The input's row: its text is the window's, never a setting.
inline constexpr std::string_view kTranslateInputId = "ux.txt.tr_input";

SettingsPage build_translate_page(const UiTables& strings, const PageData& data);

}  // namespace tavn::settings_model
