// SPDX-License-Identifier: Apache-2.0
#pragma once
// The modal sheet that is open over a page. One byte: 0 to 6 are the backup-history sheets of the
// language with that value, 11 is not used.
#include <cstdint>
#include <optional>

#include "language/language.h"

namespace tavn::settings_model {

enum class SheetKind : std::uint8_t {
  PhraseAdd = 7,
  PhraseEdit = 8,
  DeviceName = 9,
  SyncPairing = 10,
  EnglishApps = 12,
  FuzzyPinyin = 13,
  Login = 14,
};

constexpr SheetKind backup_history_sheet(Language language) { return static_cast<SheetKind>(language); }

// The language of a backup-history sheet; nothing for the other sheets.
constexpr std::optional<Language> backup_history_language(SheetKind sheet) {
  const auto value = static_cast<std::uint8_t>(sheet);
  if (value <= static_cast<std::uint8_t>(Language::Latin)) return static_cast<Language>(value);
  return std::nullopt;
}

}  // namespace tavn::settings_model
