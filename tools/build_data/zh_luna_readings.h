// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word readings from luna pinyin's dictionary (Debian's rime-data-luna-pinyin), which says which
// reading of a polyphone a word uses (銀行 yin hang), where Unihan only knows the characters. Its
// words are traditional; they are keyed here by their simplified form.
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "build_data/build_data.h"
#include "build_data/opencc_table.h"
#include "build_data/zh_vocabulary.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn::builddata {

inline constexpr std::string_view kLunaDictionary = "/usr/share/rime-data/luna_pinyin.dict.yaml";

// Simplified word -> readings, each list non-empty and best first (heavier, then by spelling bytewise).
using LunaReadings = std::map<std::string, std::vector<ZhReading>, std::less<>>;

// Reads the "word<TAB>syllables<TAB>weight" lines after the YAML header's closing "..." line, the
// weight ("8.22%") being optional. A word becomes simplified with `to_simplified`; readings of
// several traditional words that become one are merged, the heavier kept where spellings meet.
// Readings whose syllables are not all of the inventory, or not one per character, are dropped.
// Throws std::runtime_error when the header never ends.
LunaReadings parse_luna_readings(std::istream& in, const OpenccConverter& to_simplified,
                                 const SyllableInventory& inventory);

// parse_luna_readings of the installed dictionary, converted with OpenCC's TSPhrases and
// TSCharacters in the work folder; throws std::runtime_error naming a file it cannot read.
LunaReadings read_luna_readings(const BuildInputs& inputs, const SyllableInventory& inventory);

// The dictionary's readings of a word of two or more characters, nullptr for a word it lacks and
// for a single character, whose Unihan readings are weighed by frequency in text.
const std::vector<ZhReading>* luna_word_readings(const LunaReadings& luna, std::string_view word);

}  // namespace tavn::builddata
