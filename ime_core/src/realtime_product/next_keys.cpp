// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/next_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <numeric>

#include "ime_core/engine/engine.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {
namespace {

constexpr std::size_t kLongestSpelling = 6;
// How much the words' own counts weigh in the first letters beside the sentence starts.
constexpr double kWordStartShare = 1e-3;

std::size_t letter_index(char c) { return static_cast<std::size_t>(c - 'a'); }

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// Whether some ending of keys, with c after it, spells a syllable or the start of one.
bool inventory_allows(const SyllableInventory& inventory, std::string_view keys, char c) {
  std::string tail;
  for (std::size_t length = 0; length < kLongestSpelling && length <= keys.size(); ++length) {
    tail.assign(keys.substr(keys.size() - length));
    tail.push_back(c);
    if (!inventory.syllables_for_key(ChineseInputLayout::letters, tail).empty()) return true;
    if (!inventory.open_prefixes_for(ChineseInputLayout::letters, tail).empty()) return true;
  }
  return false;
}

// How often the pack's sentences begin with a word spelt from each letter, from the successors of
// the sentence start; all zero without them.
std::array<double, 26> sentence_first_letters(const Engine& engine) {
  std::array<double, 26> first{};
  const ReadingIndex& readings = engine.chinese->readings;
  auto row = bigram_successors(engine.lexicon, kSentenceStartWordId);
  if (!row || !*row) return first;
  for (std::uint64_t i = 0; i < (*row)->count; ++i) {
    const RowEntry entry = (*row)->entry(i);
    const auto [begin, end] = readings.records_of(entry.word);
    for (std::size_t r = begin; r < end; ++r) {
      const std::string_view spelling = readings.spelling_at(r);
      if (spelling.empty() || !is_letter(spelling.front())) continue;
      first[letter_index(spelling.front())] += entry.value * std::exp(readings.log_probability_at(r));
    }
  }
  return first;
}

}  // namespace

NextLetterTable count_next_letters(const Engine& engine) {
  NextLetterTable table;
  if (!engine.chinese) return table;
  const ReadingIndex& readings = engine.chinese->readings;
  const auto words = static_cast<std::uint32_t>(std::min<std::size_t>(readings.word_limit(), UINT32_MAX));
  for (std::uint32_t word = 0; word < words; ++word) {
    const double count = static_cast<double>(word_value_at(engine.lexicon, word).value_or(0));
    if (count <= 0) continue;
    const auto [first, end] = readings.records_of(word);
    for (std::size_t r = first; r < end; ++r) {
      const double weight = count * std::exp(readings.log_probability_at(r));
      std::size_t before = NextLetterTable::kStart;
      std::size_t last = NextLetterTable::kStart;
      for (char c : readings.spelling_at(r)) {
        if (!is_letter(c)) continue;
        const std::size_t next = letter_index(c);
        table.counts[before][last][next] += weight;
        before = last;
        last = next;
      }
    }
  }
  // A composition mostly begins where a sentence or clause does, which 的 never does: its first
  // letters go by the sentence starts, the words' own counts only breaking ties.
  const std::array<double, 26> sentence = sentence_first_letters(engine);
  auto& start = table.counts[NextLetterTable::kStart][NextLetterTable::kStart];
  const double sentence_total = std::accumulate(sentence.begin(), sentence.end(), 0.0);
  const double word_total = std::accumulate(start.begin(), start.end(), 0.0);
  if (sentence_total > 0 && word_total > 0) {
    for (std::size_t c = 0; c < 26; ++c) {
      start[c] = sentence[c] / sentence_total + kWordStartShare * start[c] / word_total;
    }
  }
  return table;
}

std::shared_ptr<const NextLetterTable> next_letter_table(const std::shared_ptr<const Engine>& engine) {
  if (!engine) return nullptr;
  // Engines are few and long-lived; the entries of engines that are gone are dropped.
  static std::mutex mutex;
  static auto& tables = *new std::map<const Engine*, std::pair<std::weak_ptr<const Engine>,
                                                                std::shared_ptr<const NextLetterTable>>>();
  std::lock_guard guard(mutex);
  std::erase_if(tables, [](const auto& entry) { return entry.second.first.expired(); });
  auto& [owner, table] = tables[engine.get()];
  if (!table || owner.lock() != engine) {
    owner = engine;
    table = std::make_shared<const NextLetterTable>(count_next_letters(*engine));
  }
  return table;
}

std::string likely_next_keys(const EngineHandle& view, std::string_view keys, ChineseInputLayout layout) {
  if (!view.engine || !view.engine->chinese || !view.engine->chinese->inventory) return {};
  if (!std::all_of(keys.begin(), keys.end(), [&](char c) { return is_layout_key(c, layout); })) return {};
  if (layout == ChineseInputLayout::digits) return "23456789";
  if (layout != ChineseInputLayout::letters) return {};
  const auto table = next_letter_table(view.engine);
  const std::size_t last = keys.empty() ? NextLetterTable::kStart : letter_index(keys.back());
  const std::size_t before = keys.size() < 2 ? NextLetterTable::kStart : letter_index(keys[keys.size() - 2]);
  const auto& seen = table->counts[before][last];
  // What follows the last letter alone orders the letters never seen after these two.
  std::array<std::pair<double, double>, 26> weight{};
  for (std::size_t c = 0; c < 26; ++c) {
    double after_last = 0;
    for (std::size_t b = 0; b < 27; ++b) after_last += table->counts[b][last][c];
    weight[c] = {seen[c], after_last};
  }
  std::string next;
  for (std::size_t c = 0; c < 26; ++c) {
    const char letter = static_cast<char>('a' + c);
    if (weight[c].second > 0 && inventory_allows(*view.engine->chinese->inventory, keys, letter)) next.push_back(letter);
  }
  std::stable_sort(next.begin(), next.end(),
                   [&](char a, char b) { return weight[letter_index(a)] > weight[letter_index(b)]; });
  return next;
}

}  // namespace tavn
