// SPDX-License-Identifier: Apache-2.0
#pragma once
// Per-character Mandarin readings from Unihan's reading fields, weighted for use in words.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn::builddata {

struct CharReading {
  std::string syllable;  // the engine's toneless syllable
  double weight = 0.0;   // > 0
  friend bool operator==(const CharReading&, const CharReading&) = default;
};

// Every reading a dictionary lists is kept at no less than this share of the character's
// frequency-counted readings. Polyphones read their rare reading in common words (了解 liao, 银行
// hang, 重新 chong), and nothing in Unihan says which words those are; a floor of 0.15 costs such a
// word about 2 in log weight against the main reading (log(0.15 / 1.15)), enough to keep the
// frequent reading first and little enough to keep the word among the first candidates.
inline constexpr double kDictionaryReadingFloor = 0.15;

struct UnihanReadings {
  // Characters with at least one reading of the engine's inventory: readings best first (heavier,
  // then by syllable bytewise), each syllable once.
  std::map<char32_t, std::vector<CharReading>> by_char;
  // The Table of General Standard Chinese Characters (the characters with a kTGHZ2013 field).
  std::set<char32_t> standard;
};

// Reads "U+XXXX<TAB>kField<TAB>value" lines. Readings come from kHanyuPinlu (with frequencies),
// kXHC1983 (where the character heads an entry), kTGHZ2013 and kMandarin; kHanyuPinyin, whose
// older readings are often obsolete, only for characters none of those cover. Frequencies are merged by toneless syllable; characters
// without them weigh their readings equally. Readings that are no single syllable of the
// inventory (ḿ, ńg, hm) are dropped, except that a character read only as the syllabic nasal
// ń or ńg (嗯) is read "en", the nearest syllable, so that it can be typed at all.
UnihanReadings parse_unihan_readings(std::istream& in, const SyllableInventory& inventory);
// parse_unihan_readings of a file; throws std::runtime_error when it cannot be read.
UnihanReadings read_unihan_readings(const std::filesystem::path& path, const SyllableInventory& inventory);

}  // namespace tavn::builddata
