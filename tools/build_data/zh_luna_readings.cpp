// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_luna_readings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "build_data/toneless_pinyin.h"
#include "ime_core/base/utf8.h"

namespace tavn::builddata {

namespace {

struct LunaLine {
  std::string syllables;        // as written, separated by spaces
  std::optional<double> share;  // the listed percentage as a fraction
};

// "8.22%" as 0.0822; anything else is no weight.
std::optional<double> percentage(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0.0) return std::nullopt;
  return value / 100.0;
}

// "yin hang" as "yin'hang" in the inventory's spellings, when every syllable is one of it and
// there is one per character.
std::optional<std::string> spelling_of(std::string_view syllables, std::size_t chars,
                                       const SyllableInventory& inventory) {
  std::string spelling;
  std::size_t count = 0;
  while (!syllables.empty()) {
    const std::size_t space = syllables.find(' ');
    const std::string_view written = syllables.substr(0, space);
    syllables.remove_prefix(space == std::string_view::npos ? syllables.size() : space + 1);
    if (written.empty()) continue;
    const auto syllable = inventory_syllable(inventory, written);
    if (!syllable) return std::nullopt;
    if (count++ > 0) spelling += '\'';
    spelling += *syllable;
  }
  if (count != chars) return std::nullopt;
  return spelling;
}

// A listed percentage is the reading's share of the word. Lines without one share evenly what the
// percentages leave of 100%; where they leave nothing, the listed readings were meant to cover the
// word, so the unlisted ones share half of the lightest non-zero listed share and come after all.
std::vector<double> shares_of(const std::vector<LunaLine>& lines) {
  double listed = 0.0;
  double lightest = 0.0;
  std::size_t unlisted = 0;
  for (const LunaLine& line : lines) {
    if (!line.share) {
      ++unlisted;
    } else {
      listed += *line.share;
      if (*line.share > 0.0 && (lightest == 0.0 || *line.share < lightest)) lightest = *line.share;
    }
  }
  const double left = listed < 1.0 ? 1.0 - listed : lightest / 2.0;
  std::vector<double> shares;
  for (const LunaLine& line : lines) shares.push_back(line.share ? *line.share : left / static_cast<double>(unlisted));
  return shares;
}

}  // namespace

LunaReadings parse_luna_readings(std::istream& in, const OpenccConverter& to_simplified,
                                 const SyllableInventory& inventory) {
  // A word's lines need not be adjacent, and its shares depend on all of them.
  std::unordered_map<std::string, std::vector<LunaLine>> by_word;
  bool in_header = true;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (in_header) {
      in_header = line != "...";
      continue;
    }
    if (line.empty() || line.starts_with('#')) continue;
    const std::string_view text = line;
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos || tab == 0) continue;
    const std::string_view word = text.substr(0, tab);
    std::string_view syllables = text.substr(tab + 1);
    const std::size_t weight_tab = syllables.find('\t');
    std::optional<double> share;
    if (weight_tab != std::string_view::npos) {
      share = percentage(syllables.substr(weight_tab + 1));
      syllables = syllables.substr(0, weight_tab);
    }
    if (!is_valid_utf8(word)) continue;
    by_word[std::string(word)].push_back(LunaLine{std::string(syllables), share});
  }
  if (in_header) throw std::runtime_error("the luna pinyin dictionary has no end of its header (\"...\")");

  std::map<std::string, std::map<std::string, double>, std::less<>> merged;
  for (const auto& [traditional, lines] : by_word) {
    const std::string simplified = to_simplified.convert(traditional);
    const std::size_t chars = count_chars(simplified);
    const std::vector<double> shares = shares_of(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto spelling = spelling_of(lines[i].syllables, chars, inventory);
      if (!spelling) continue;
      double& kept = merged[simplified].try_emplace(*spelling, 0.0).first->second;
      kept = std::max(kept, shares[i]);
    }
  }

  LunaReadings readings;
  for (auto& [word, spellings] : merged) {
    // 0% says the reading is never used: it stays only when the word has no other.
    const bool any_used = std::ranges::any_of(spellings, [](const auto& s) { return s.second > 0.0; });
    std::vector<ZhReading> list;
    for (const auto& [spelling, weight] : spellings) {
      if (weight > 0.0) {
        list.push_back(ZhReading{spelling, weight});
      } else if (!any_used) {
        list.push_back(ZhReading{spelling, 1.0 / static_cast<double>(spellings.size())});
      }
    }
    std::ranges::stable_sort(list, [](const ZhReading& a, const ZhReading& b) { return a.weight > b.weight; });
    readings.emplace(word, std::move(list));
  }
  return readings;
}

LunaReadings read_luna_readings(const BuildInputs& inputs, const SyllableInventory& inventory) {
  OpenccTable phrases;
  OpenccTable characters;
  read_opencc_table(inputs.work / "opencc" / "TSPhrases.txt", phrases);
  read_opencc_table(inputs.work / "opencc" / "TSCharacters.txt", characters);
  const OpenccConverter to_simplified(std::move(phrases), std::move(characters));
  const auto path = inputs.system_file(kLunaDictionary);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the luna pinyin dictionary " + path.string());
  return parse_luna_readings(in, to_simplified, inventory);
}

const std::vector<ZhReading>* luna_word_readings(const LunaReadings& luna, std::string_view word) {
  if (count_chars(word) < 2) return nullptr;
  const auto found = luna.find(word);
  return found != luna.end() ? &found->second : nullptr;
}

}  // namespace tavn::builddata
