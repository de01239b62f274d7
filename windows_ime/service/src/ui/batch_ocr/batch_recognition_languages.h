// SPDX-License-Identifier: Apache-2.0
#pragma once
// The recognition languages the batch window offers, in its menu's order; the OCR kit alone
// serves both.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kBatchLanguageKey = "batch_ocr.language";

struct RecognitionLanguage {
  std::string_view code;
  std::string_view name_key;
};

inline constexpr std::array<RecognitionLanguage, 2> kRecognitionLanguages{{
    {"mvf", "lang.mvf"},
    {"mn_cyrl", "lang.mn_cyrl"},
}};

inline bool is_recognition_language(std::string_view code) {
  for (const RecognitionLanguage& language : kRecognitionLanguages) {
    if (language.code == code) return true;
  }
  return false;
}

// The menu index of the code, or none.
inline std::optional<std::size_t> recognition_language_index(std::string_view code) {
  for (std::size_t i = 0; i < kRecognitionLanguages.size(); ++i) {
    if (kRecognitionLanguages[i].code == code) return i;
  }
  return std::nullopt;
}

}  // namespace tavn
