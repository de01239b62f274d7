// SPDX-License-Identifier: Apache-2.0
#include "build_data/unihan_readings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "build_data/toneless_pinyin.h"

namespace tavn::builddata {

namespace {

// What the fields say about one character before weighing.
struct RawReadings {
  std::map<std::string, double> counted;  // kHanyuPinlu, by engine syllable
  std::set<std::string> listed;           // kXHC1983, kTGHZ2013, kMandarin
  std::set<std::string> older;            // kHanyuPinyin
  std::optional<std::string> customary;   // kMandarin's first reading
  bool syllabic_nasal = false;            // a reading is n or ng, which no syllable spells
};

// ńg and ń are typed as the nearest syllable, for a character that has no other reading (嗯).
constexpr std::string_view kSyllabicNasalSyllable = "en";

std::optional<std::string> syllable_of(RawReadings& raw, const SyllableInventory& inventory, std::string_view toned) {
  const auto toneless = strip_pinyin_tones(toned);
  if (!toneless) return std::nullopt;
  if (*toneless == "n" || *toneless == "ng") raw.syllabic_nasal = true;
  return inventory_syllable(inventory, *toneless);
}

template <class Visit>
void for_each_part(std::string_view text, char separator, Visit visit) {
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    if (at != 0) visit(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
}

template <class Visit>
void for_each_token(std::string_view text, Visit visit) {
  for_each_part(text, ' ', visit);
}

// A kXHC1983 location "pppp.eev" whose last digit is 0 and that has no trailing "*": the
// character heads the entry. Otherwise it is a bracketed variant of the entry's character, or
// stands in for an unencoded one, and the reading belongs to that other character (已 has sì
// only as a variant).
bool is_main_entry(std::string_view location) {
  return location.size() == 8 && location[4] == '.' && location.back() == '0';
}

// "0442.080:háng" and "10048.060:liǎo,le,liào": the readings after the last colon, of every
// location or only of main entries.
template <class Visit>
void for_each_located_reading(std::string_view value, bool main_entries_only, Visit visit) {
  for_each_token(value, [&](std::string_view token) {
    const std::size_t colon = token.rfind(':');
    if (colon == std::string_view::npos) return;
    if (main_entries_only) {
      bool main = false;
      for_each_part(token.substr(0, colon), ',', [&](std::string_view location) { main |= is_main_entry(location); });
      if (!main) return;
    }
    for_each_part(token.substr(colon + 1), ',', visit);
  });
}

std::optional<char32_t> code_point_of(std::string_view field) {
  if (!field.starts_with("U+")) return std::nullopt;
  field.remove_prefix(2);
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
  if (ec != std::errc() || end != field.data() + field.size() || value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

void add_field(RawReadings& raw, std::string_view field, std::string_view value, const SyllableInventory& inventory) {
  const auto add_to = [&](std::set<std::string>& set) {
    return [&](std::string_view toned) {
      if (auto syllable = syllable_of(raw, inventory, toned)) set.insert(std::move(*syllable));
    };
  };
  if (field == "kHanyuPinlu") {
    // "xíng(2943) háng(218)"
    for_each_token(value, [&](std::string_view token) {
      const std::size_t open = token.find('(');
      if (open == std::string_view::npos || !token.ends_with(')')) return;
      const std::string_view digits = token.substr(open + 1, token.size() - open - 2);
      std::uint64_t count = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      if (ec != std::errc() || end != digits.data() + digits.size()) return;
      if (auto syllable = syllable_of(raw, inventory, token.substr(0, open))) {
        raw.counted[*syllable] += static_cast<double>(count);
      }
    });
  } else if (field == "kXHC1983") {
    for_each_located_reading(value, true, add_to(raw.listed));
  } else if (field == "kTGHZ2013") {
    for_each_located_reading(value, false, add_to(raw.listed));
  } else if (field == "kMandarin") {
    for_each_token(value, add_to(raw.listed));
    const std::string_view first = value.substr(0, value.find(' '));
    if (!raw.customary) raw.customary = syllable_of(raw, inventory, first);
  } else if (field == "kHanyuPinyin") {
    for_each_located_reading(value, false, add_to(raw.older));
  }
}

std::vector<CharReading> weigh(const RawReadings& raw) {
  std::set<std::string> syllables = raw.listed;
  double total = 0.0;
  for (const auto& [syllable, count] : raw.counted) {
    syllables.insert(syllable);
    total += count;
  }
  if (syllables.empty()) syllables = raw.older;
  if (syllables.empty() && raw.syllabic_nasal) syllables.emplace(kSyllabicNasalSyllable);
  std::vector<CharReading> readings;
  readings.reserve(syllables.size());
  for (const std::string& syllable : syllables) {
    double weight = 1.0 / static_cast<double>(syllables.size());
    if (total == 0.0 && raw.customary && syllables.size() > 1) {
      // Without counts, the customary reading leads and the others keep the dictionary floor.
      weight = syllable == *raw.customary ? 1.0 : kDictionaryReadingFloor;
    } else if (total > 0.0) {
      const auto counted = raw.counted.find(syllable);
      const double share = counted == raw.counted.end() ? 0.0 : counted->second / total;
      weight = std::max(share, kDictionaryReadingFloor);
    }
    readings.push_back({syllable, weight});
  }
  // The set already ordered syllables bytewise; a stable sort keeps that order among equals.
  std::stable_sort(readings.begin(), readings.end(),
                   [](const CharReading& a, const CharReading& b) { return a.weight > b.weight; });
  return readings;
}

}  // namespace

UnihanReadings parse_unihan_readings(std::istream& in, const SyllableInventory& inventory) {
  std::map<char32_t, RawReadings> raw;
  UnihanReadings out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = line;
    const std::size_t first_tab = text.find('\t');
    if (first_tab == std::string_view::npos) continue;
    const std::size_t second_tab = text.find('\t', first_tab + 1);
    if (second_tab == std::string_view::npos) continue;
    const auto code_point = code_point_of(text.substr(0, first_tab));
    if (!code_point) continue;
    const std::string_view field = text.substr(first_tab + 1, second_tab - first_tab - 1);
    if (field == "kTGHZ2013") out.standard.insert(*code_point);
    add_field(raw[*code_point], field, text.substr(second_tab + 1), inventory);
  }
  for (const auto& [code_point, readings] : raw) {
    auto weighed = weigh(readings);
    if (!weighed.empty()) out.by_char.emplace(code_point, std::move(weighed));
  }
  return out;
}

UnihanReadings read_unihan_readings(const std::filesystem::path& path, const SyllableInventory& inventory) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the Unihan readings " + path.string());
  return parse_unihan_readings(in, inventory);
}

}  // namespace tavn::builddata
