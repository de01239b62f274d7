#pragma once
// How likely each spelling of a word is: for every word, the natural log of each spelling's
// share of the word's weight. Lattice rows add these to their scores.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "ime_core/base/text_map.h"

namespace tavn {

struct ReadingIndex {
  ReadingIndex() = default;
  // A rebuilt index starts with an empty cell and a zero counter.
  ReadingIndex(ReadingIndex&& other) noexcept : by_word(std::move(other.by_word)) {}
  ReadingIndex& operator=(ReadingIndex&& other) noexcept {
    by_word = std::move(other.by_word);
    derived.store(nullptr);
    derived_count.store(0);
    return *this;
  }

  // Word reference -> canonical spelling (syllables joined by apostrophes) -> log probability.
  std::unordered_map<std::uint32_t, TextMap<double>> by_word;
  // A value that a reader derives from the index once, set at most once, and how often it was derived.
  mutable std::atomic<std::shared_ptr<const void>> derived;
  mutable std::atomic<std::uint64_t> derived_count{0};
};

// 0.0 when the word has no entry or the spelling is not among its spellings.
inline double reading_log_probability(const ReadingIndex& index, std::uint32_t word, std::string_view spelling) {
  auto found = index.by_word.find(word);
  if (found == index.by_word.end()) return 0.0;
  auto value = found->second.find(spelling);
  return value == found->second.end() ? 0.0 : value->second;
}

}  // namespace tavn
