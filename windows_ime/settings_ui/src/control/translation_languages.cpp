// SPDX-License-Identifier: Apache-2.0
#include "control/translation_languages.h"

namespace tavn::settings_control {

std::optional<std::size_t> translation_language_row(std::string_view code) {
  // An alias, not a row of its own, so "latin" is also sent with the tag of "en".
  if (code == "latin") code = "en";
  for (std::size_t row = 0; row < kTranslationLanguageTable.size(); ++row) {
    if (kTranslationLanguageTable[row].code == code) return row;
  }
  return std::nullopt;
}

std::string_view translation_wire_tag(std::string_view code) {
  const std::optional<std::size_t> row = translation_language_row(code);
  return row ? kTranslationLanguageTable[*row].wire_tag : kAutoSourceCode;
}

std::uint64_t translation_source_choice(std::optional<std::uint64_t> stored) { return stored.value_or(0); }

std::uint64_t translation_target_choice(std::optional<std::uint64_t> stored) { return stored.value_or(1); }

std::string translation_source_code(std::optional<std::uint64_t> stored_source) {
  const std::uint64_t choice = translation_source_choice(stored_source);
  // Choice 0 is "auto", so the table rows start at 1: a stored 2 is row 1, mvf. Testing for less
  // than 1 first also keeps choice - 1 from wrapping below zero.
  if (choice < 1 || choice > kTranslationLanguageTable.size()) return std::string(kAutoSourceCode);
  return std::string(kTranslationLanguageTable[choice - 1].code);
}

std::string translation_target_code(std::optional<std::uint64_t> stored_target) {
  const std::uint64_t choice = translation_target_choice(stored_target);
  // The target has no "auto", so its index is the table row itself: 1 is mvf here, where the
  // source needs 2. A stored 5 is past the end and reads as zh.
  if (choice >= kTranslationLanguageTable.size()) return std::string(kTranslationLanguageTable[0].code);
  return std::string(kTranslationLanguageTable[choice].code);
}

std::string effective_translation_source(std::optional<std::uint64_t> stored_source,
                                         std::optional<std::uint64_t> stored_target) {
  const std::string source = translation_source_code(stored_source);
  if (source != kAutoSourceCode) return source;
  // With nothing stored the source is "auto" and the target mvf, so the result is "zh". A stored
  // target of 0, or one past the table, reads as zh and gives "mvf".
  return translation_target_code(stored_target) == "zh" ? "mvf" : "zh";
}

}  // namespace tavn::settings_control
