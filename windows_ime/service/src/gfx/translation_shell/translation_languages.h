// SPDX-License-Identifier: Apache-2.0
#pragma once
// The languages the translation window translates between, in menu order.
#include <array>
#include <cstdint>
#include <string_view>

namespace tavn {

// One row of the translation language table; the row order is the menu order.
struct TranslationLanguage {
  std::string_view code;          // "zh", "mvf", "mn_cyrl", "en", "ru"
  std::string_view display_name;  // Chinese
  std::string_view request_code;  // sent to the translation service
  bool vertical = false;          // written in vertical lines (traditional Mongolian)
};
inline constexpr std::array<TranslationLanguage, 5> kTranslationLanguages{{
    {"zh", "中文", "zh", false},
    {"mvf", "传统蒙古文", "mw", true},
    {"mn_cyrl", "西里尔蒙古文", "mn", false},
    {"en", "英文", "en", false},
    {"ru", "俄文", "ru", false},
}};
inline constexpr std::uint64_t kSourceChoiceCount = 6;  // 0 automatic, then the rows
inline constexpr std::uint64_t kTargetChoiceCount = 5;

}  // namespace tavn
