// SPDX-License-Identifier: Apache-2.0
#include "engine_fixture/synthetic_zh.h"

#include <algorithm>
#include <utility>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"

namespace tavn::testdata {

// Generates Chinese words and builds engines over them. Random syllable counts and skewed syllable
// picks make the spellings, while running serials make the texts; the sorted words then become
// tables, and an engine is built from those with its key list and prefix index. A word's position
// after sorting is its id, so tables, spellings and keys have to keep that one order.
SyllableId skewed_syllable(std::mt19937& random, std::size_t count) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double x = u(random);
  return static_cast<SyllableId>(std::min<std::size_t>(count - 1, static_cast<std::size_t>(count * x * x)));
}

int syllable_count(std::mt19937& random) {
  const std::uint32_t r = random() % 100;
  // Of the 100 values of r, 4 give one syllable, 60 give two, 25 give three and 11 give four.
  return r < 4 ? 1 : r < 64 ? 2 : r < 89 ? 3 : 4;
}

std::string cjk_word_text(int n, std::size_t serial) {
  constexpr std::size_t kCharacters = 20992;  // U+4E00..U+9FFF
  std::string text;
  for (int i = 0; i < n; ++i) {
    // The characters are the digits of serial in base 20992, lowest first: serial 20993 with n = 2
    // has digits 1 and 1, which gives U+4E01 twice.
    const char32_t c = 0x4E00 + static_cast<char32_t>(serial % kCharacters);
    serial /= kCharacters;
    append_utf8(text, c);
  }
  return text;
}

SyntheticZhWords synthetic_zh_words(std::size_t count, std::mt19937& random) {
  const SyllableInventory inventory = build_syllable_inventory();
  std::vector<std::pair<std::string, std::string>> words;  // (text, spelling)
  words.reserve(count);
  std::size_t serials[5] = {};
  while (words.size() < count) {
    const int n = syllable_count(random);
    // Once each single character has been used, another would repeat the first one, so the length
    // is drawn again.
    if (n == 1 && serials[1] == 20992) continue;
    std::string spelling;
    for (int p = n; p > 0; --p) {
      if (!spelling.empty()) spelling += '\'';
      spelling += inventory.syllables[skewed_syllable(random, inventory.syllables.size())];
    }
    words.emplace_back(cjk_word_text(n, serials[n]++), std::move(spelling));
  }
  std::sort(words.begin(), words.end());
  SyntheticZhWords result;
  result.tables.language = "zh";
  result.spellings.reserve(count);
  for (auto& [text, spelling] : words) {
    result.tables.words.push_back(text);
    // With a count of 1000, a draw of 0 gives 1000001 and a draw of 999 gives 1001. Draws are
    // independent of the id, so word order says nothing about frequency.
    result.tables.counts.push_back(1 + static_cast<std::uint32_t>(1e6 / (1.0 + static_cast<double>(random() % count))));
    result.spellings.push_back(std::move(spelling));
  }
  return result;
}

SyntheticZhEngine synthetic_zh_engine_of(const SyntheticZhWords& words) {
  SyntheticZhEngine result;
  result.spellings = words.spellings;
  result.engine = engine_from_tables(words.tables);
  const std::size_t count = words.spellings.size();
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  entries.reserve(count);
  for (std::uint32_t id = 0; id < count; ++id) entries.emplace_back(result.spellings[id], id);
  // Words may share a spelling; sorting the pairs puts equal keys side by side with their ids
  // ascending.
  std::sort(entries.begin(), entries.end());
  KeyListBuilder keys;
  for (const auto& [key, id] : entries) keys.add(key, id);
  result.engine->translit_keys = TranslitKeyList(*keys.finish());
  build_lexical_prefix_index(result.engine->translit_keys, result.engine->chinese->inventory.get());
  return result;
}

SyntheticZhEngine synthetic_zh_engine(std::size_t count, std::mt19937& random) {
  return synthetic_zh_engine_of(synthetic_zh_words(count, random));
}

std::string typed_letters(const std::vector<std::string>& spellings, std::mt19937& random, std::size_t want) {
  // The list must not be empty, since size() - 1 would wrap around.
  std::uniform_int_distribution<std::size_t> word(0, spellings.size() - 1);
  std::string raw;
  while (raw.size() < want) {
    for (char c : spellings[word(random)]) {
      if (c != '\'') raw += c;
    }
  }
  raw.resize(want);
  return raw;
}

}  // namespace tavn::testdata
