// SPDX-License-Identifier: Apache-2.0
#pragma once
// How likely each spelling of a word is: for every word, the natural log of each spelling's
// share of the word's weight. Lattice rows add these to their scores, on every key.
//
// Flat arrays, so that a lookup touches a few cache lines and a cache file can be viewed in place:
// `starts` has one entry per word id and one more; the records of word w are [starts[w],
// starts[w + 1]), each naming its spelling's bytes in `spellings` and holding its log value.
// A word's records and spelling bytes are contiguous; no spelling repeats within a word.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/packed_array.h"
#include "ime_core/base/result.h"

namespace tavn {

// One spelling of a word: its bytes in the spelling text and its log probability. The layout is
// that of the cache section (little-endian u32, u32, f64).
struct ReadingRecord {
  std::uint32_t spelling_start;
  std::uint32_t spelling_length;
  double log_probability;
};
static_assert(sizeof(ReadingRecord) == 16);

class ReadingIndex {
 public:
  ReadingIndex() = default;
  // The arrays must hold the layout above (the cache checks it before viewing a file); word_count
  // is the number of words with at least one record.
  ReadingIndex(PackedArray<std::uint32_t> starts, PackedArray<ReadingRecord> records, PackedText spellings,
               std::size_t word_count)
      : starts_(std::move(starts)), records_(std::move(records)), spellings_(std::move(spellings)),
        word_count_(word_count) {}
  // A rebuilt index starts with an empty cell and a zero counter.
  ReadingIndex(ReadingIndex&& other) noexcept
      : starts_(std::move(other.starts_)), records_(std::move(other.records_)),
        spellings_(std::move(other.spellings_)), word_count_(std::exchange(other.word_count_, 0)) {}
  ReadingIndex& operator=(ReadingIndex&& other) noexcept {
    starts_ = std::move(other.starts_);
    records_ = std::move(other.records_);
    spellings_ = std::move(other.spellings_);
    word_count_ = std::exchange(other.word_count_, 0);
    derived.store(nullptr);
    derived_count.store(0);
    return *this;
  }

  // The log probability of the word's spelling (syllables joined by apostrophes); 0.0 when the
  // word has no records or the spelling is not among them.
  double log_probability(std::uint32_t word, std::string_view spelling) const {
    const std::size_t record = find(word, spelling);
    return record == kAbsent ? 0.0 : records_[record].log_probability;
  }
  bool contains(std::uint32_t word, std::string_view spelling) const { return find(word, spelling) != kAbsent; }

  bool empty() const { return records_.empty(); }
  // Words with at least one spelling.
  std::size_t word_count() const { return word_count_; }
  // One past the highest word id the index can hold records of.
  std::size_t word_limit() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // Records [first, end) of a word; empty for a word at or beyond the limit.
  std::pair<std::size_t, std::size_t> records_of(std::uint32_t word) const {
    if (std::size_t{word} + 1 >= starts_.size()) return {0, 0};
    return {starts_[word], starts_[word + 1]};
  }
  std::string_view spelling_at(std::size_t record) const {
    const ReadingRecord r = records_[record];
    return spellings_.view().substr(r.spelling_start, r.spelling_length);
  }
  double log_probability_at(std::size_t record) const { return records_[record].log_probability; }

  const PackedArray<std::uint32_t>& starts() const { return starts_; }
  const PackedArray<ReadingRecord>& records() const { return records_; }
  const PackedText& spellings() const { return spellings_; }
  bool is_mapped() const { return records_.is_mapped(); }

  // A value that a reader derives from the index once, set at most once, and how often it was derived.
  mutable std::atomic<std::shared_ptr<const void>> derived;
  mutable std::atomic<std::uint64_t> derived_count{0};

 private:
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  std::size_t find(std::uint32_t word, std::string_view spelling) const {
    if (std::size_t{word} + 1 >= starts_.size()) return kAbsent;
    const std::uint32_t end = starts_[word + 1];
    const char* text = spellings_.view().data();
    for (std::uint32_t i = starts_[word]; i < end; ++i) {
      const ReadingRecord record = records_[i];
      if (record.spelling_length == spelling.size() &&
          std::memcmp(text + record.spelling_start, spelling.data(), spelling.size()) == 0) {
        return i;
      }
    }
    return kAbsent;
  }

  PackedArray<std::uint32_t> starts_;
  PackedArray<ReadingRecord> records_;
  PackedText spellings_;
  std::size_t word_count_ = 0;
};

// Collects (word, spelling, value) in any order and lays them out. Setting a spelling of a word a
// second time replaces its value and keeps its place; a word's spellings keep their first order.
// Word ids index the starts array, so the largest one sets its length: lexicon ids, not user words.
class ReadingIndexBuilder {
 public:
  void reserve(std::size_t records, std::size_t spelling_bytes);
  void set(std::uint32_t word, std::string_view spelling, double log_probability);
  // Fails when the spellings or records outgrow the index's 32-bit offsets.
  Result<ReadingIndex> finish() const;

 private:
  struct Entry {
    std::uint32_t word;
    std::uint32_t spelling_start;
    std::uint32_t spelling_length;
    double log_probability;
  };
  std::vector<Entry> entries_;
  std::string text_;
  bool too_large_ = false;
};

// 0.0 when the word has no entry or the spelling is not among its spellings.
inline double reading_log_probability(const ReadingIndex& index, std::uint32_t word, std::string_view spelling) {
  return index.log_probability(word, spelling);
}

}  // namespace tavn
