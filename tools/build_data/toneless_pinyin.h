// SPDX-License-Identifier: Apache-2.0
#pragma once
// Unihan writes Mandarin readings in toned pinyin ("lüè", "ê̄", "xíng"); the engine's readings
// are its own toneless syllables ("lve", "e", "xing").
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn::builddata {

// Lower-case letters without tone marks, "v" for ü and "e" for ê; nullopt when the text holds
// anything that is not a pinyin letter (or is empty).
std::optional<std::string> strip_pinyin_tones(std::string_view toned);

// The inventory's text of the one syllable the toneless spelling types ("lue" gives "lve");
// nullopt when it types none or several, as the engine's reading table would drop the row.
std::optional<std::string> inventory_syllable(const SyllableInventory& inventory, std::string_view toneless);

}  // namespace tavn::builddata
