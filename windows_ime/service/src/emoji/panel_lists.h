// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed lists of the emoji panel's symbols and kaomoji tabs, in the order they are shown.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

inline constexpr std::size_t kPanelSymbolCount = 93;
inline constexpr std::size_t kPanelKaomojiCount = 36;

// Each symbol as UTF-8 text (one character).
const std::array<std::string, kPanelSymbolCount>& panel_symbols();

extern const std::array<std::string_view, kPanelKaomojiCount> kPanelKaomoji;

}  // namespace tavn
