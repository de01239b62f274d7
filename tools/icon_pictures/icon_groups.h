// SPDX-License-Identifier: Apache-2.0
#pragma once
// The icon groups of the text service's module: its own application icon (100) and the language
// bar's icon of each language (101 to 107), each a glyph of its language on the module's tile,
// and the sizes the module carries of each.
#include <cstdint>
#include <span>
#include <string_view>

#include "language/language.h"

namespace tavn::icons {

struct IconGroup {
  int id = 0;
  std::string_view text;
  Language language = Language::Latin;
  // Traditional Mongolian reads top to bottom: its line is drawn, then stood up.
  bool vertical = false;
  std::span<const std::uint32_t> sizes;
};

// The application icon shows in the shell's lists and properties, which ask for the large sizes
// too; a language bar button asks for 16 to 48.
inline constexpr std::uint32_t kApplicationSizes[] = {16, 20, 24, 32, 48, 64, 128, 256};
inline constexpr std::uint32_t kLanguageBarSizes[] = {16, 20, 24, 32, 48};

inline constexpr IconGroup kIconGroups[] = {
    {100, "T", Language::Latin, false, kApplicationSizes},
    {101, "བོ", Language::Bo, false, kLanguageBarSizes},
    // "Mo" as its column shows it: the two letters stood up fill the tile and read at 16 pixels,
    // where the lone letter ᠮ is a thin tick.
    {102, "ᠮᠣ", Language::Mvf, true, kLanguageBarSizes},
    {103, "Мо", Language::MnCyrl, false, kLanguageBarSizes},
    {104, "ئۇ", Language::Ug, false, kLanguageBarSizes},
    {105, "قا", Language::KkArab, false, kLanguageBarSizes},
    {106, "中", Language::Zh, false, kLanguageBarSizes},
    {107, "A", Language::Latin, false, kLanguageBarSizes},
};

}  // namespace tavn::icons
