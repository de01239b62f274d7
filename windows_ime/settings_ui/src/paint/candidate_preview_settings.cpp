// SPDX-License-Identifier: Apache-2.0
#include "paint/candidate_preview_settings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavn::settings_paint {

Language preview_language(std::string_view ui_code) {
  static constexpr std::array<std::pair<std::string_view, Language>, 5> kNamed{{
      {"bo", Language::Bo},
      {"mn_cyrl", Language::MnCyrl},
      {"ug", Language::Ug},
      {"kk_arab", Language::KkArab},
      {"en", Language::Latin},
  }};
  for (const auto& [code, language] : kNamed) {
    // The whole view is compared, length and case included, so "bo" gives Bo while "BO" or "bo_cn"
    // runs through the table and ends at Zh.
    if (code == ui_code) return language;
  }
  return Language::Zh;
}

std::string_view interface_code(const UiTables& catalog) {
  return catalog.table != nullptr ? std::string_view(catalog.table->code) : std::string_view("zh");
}

std::uint8_t current_theme_mode(std::span<const settings_model::PageRow> rows,
                                std::span<const settings_model::RowValue> values) {
  const auto theme = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.id == "theme"; });
  if (theme == rows.end()) return 0;
  // Rows and values run in parallel, so the row's index is also its value's index; a values span
  // that stops short of it counts as no choice.
  const auto at = static_cast<std::size_t>(theme - rows.begin());
  if (at >= values.size()) return 0;
  const auto chosen = values[at].as_choice();
  if (chosen == 2U) return 2;
  if (chosen == 1U) return 1;
  // A choice of 0, one above 2, or none at all ends here.
  return 0;
}

}  // namespace tavn::settings_paint
