// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the skin cards and the candidate preview row take from the page: the language of their
// sample candidates and the theme mode the page's "theme" row chose.
#include <cstdint>
#include <span>
#include <string_view>

#include "language/language.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {

// "bo", "mn_cyrl", "ug", "kk_arab" as named, "en" latin, any other code zh; compared whole.
Language preview_language(std::string_view ui_code);

// The code of the catalog's language, "zh" when it has no table.
std::string_view interface_code(const UiTables& catalog);

// The first "theme" row's chosen option: 2 dark, 1 light, anything else (or no such row or value)
// 0, following the system.
std::uint8_t current_theme_mode(std::span<const settings_model::PageRow> rows,
                                std::span<const settings_model::RowValue> values);

}  // namespace tavn::settings_paint
