// SPDX-License-Identifier: Apache-2.0
#pragma once
// The languages that have packs of their own, in the order the control answers list them, with the
// names the answers show them by.
#include <array>
#include <optional>
#include <string_view>

#include "language/language.h"

namespace tavn {

struct PackLanguage {
  Language language;
  std::string_view display_name;
};

inline constexpr std::array<PackLanguage, 3> kPackLanguages = {{
    {Language::Mvf, "传统蒙古文"},
    {Language::MnCyrl, "西里尔蒙古文"},
    {Language::Zh, "中文"},
}};

// "mvf", "mn_cyrl" or "zh" exactly; none for any other text.
constexpr std::optional<Language> pack_language(std::string_view code) {
  for (const PackLanguage& entry : kPackLanguages) {
    if (language_code(entry.language) == code) return entry.language;
  }
  return std::nullopt;
}

constexpr std::string_view pack_display_name(Language language) {
  for (const PackLanguage& entry : kPackLanguages) {
    if (entry.language == language) return entry.display_name;
  }
  return language_code(language);
}

}  // namespace tavn
