// SPDX-License-Identifier: Apache-2.0
#pragma once
// The languages of the input method, one byte each, and their codes: the names of their pack
// folders, asset and model files, load threads and the `lang` of engine events.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn {

enum class Language : std::uint8_t { Bo, Mvf, MnCyrl, Ug, KkArab, Zh, Latin };

inline constexpr std::array<std::string_view, 7> kLanguageCodes = {"bo", "mvf", "mn_cyrl", "ug", "kk_arab", "zh", "latin"};

constexpr std::string_view language_code(Language language) {
  return kLanguageCodes[static_cast<std::size_t>(language)];
}

// Exact and case-sensitive: any other text is no language.
constexpr std::optional<Language> language_from_code(std::string_view code) {
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (kLanguageCodes[i] == code) return static_cast<Language>(i);
  }
  return std::nullopt;
}

// Uyghur and Kazakh are written in the Arabic script, from right to left.
constexpr bool written_right_to_left(Language language) {
  return language == Language::Ug || language == Language::KkArab;
}

}  // namespace tavn
