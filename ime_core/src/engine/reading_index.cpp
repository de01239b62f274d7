// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/reading_index.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace tavn {

// Gathers spellings of words with their log probabilities and lays them out as one index, in which
// starts gives each word its slice of records and each record points into one shared text. set
// only appends, while finish orders the entries by word and folds repeated spellings. Input too
// large for 32-bit offsets is remembered by set and reported by finish.
void ReadingIndexBuilder::reserve(std::size_t records, std::size_t spelling_bytes) {
  entries_.reserve(records);
  text_.reserve(spelling_bytes);
}

// Does not look for an earlier entry: a repeated word and spelling is stored again, and finish
// lets the later one win.
void ReadingIndexBuilder::set(std::uint32_t word, std::string_view spelling, double log_probability) {
  // Offsets of the laid-out index are u32.
  constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
  // Comparing with the room left avoids an overflow in the sum, and min keeps that room from
  // wrapping below 0.
  if (spelling.size() > kLimit - std::min(text_.size(), kLimit) || entries_.size() >= kLimit) {
    too_large_ = true;
    return;
  }
  entries_.push_back({word, static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(spelling.size()),
                      log_probability});
  text_.append(spelling);
}

Result<ReadingIndex> ReadingIndexBuilder::finish() const {
  if (too_large_) return fail("reading index beyond 32-bit offsets");
  if (entries_.empty()) return ReadingIndex();
  const auto by_word = [](const Entry& a, const Entry& b) { return a.word < b.word; };
  // Tables are added word by word in ascending order; only other callers pay for the sort.
  std::vector<std::uint32_t> order(entries_.size());
  std::iota(order.begin(), order.end(), 0u);
  if (!std::is_sorted(entries_.begin(), entries_.end(), by_word)) {
    // The sort must be stable, since the order of insertion within a word decides which
    // probability is the last.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return entries_[a].word < entries_[b].word; });
  }
  const std::string_view text = text_;
  const auto spelling_of = [&](std::uint32_t start, std::uint32_t length) { return text.substr(start, length); };

  const std::uint32_t limit = entries_[order.back()].word;
  // Word w owns the records from starts[w] up to starts[w + 1], so the table needs one slot beyond
  // the largest id. Its size follows that id, not the number of words.
  std::vector<std::uint32_t> starts(std::size_t{limit} + 2, 0);
  std::vector<ReadingRecord> records;
  records.reserve(entries_.size());
  std::string spellings;
  spellings.reserve(text_.size());
  std::size_t words = 0;
  std::size_t group = 0;  // first record of the current word
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Entry& e = entries_[order[k]];
    if (k == 0 || entries_[order[k - 1]].word != e.word) {
      group = records.size();
      ++words;
    }
    const std::string_view spelling = spelling_of(e.spelling_start, e.spelling_length);
    // Searches only the current word's records, so the same spelling under another word stays
    // separate.
    auto same = std::find_if(records.begin() + static_cast<std::ptrdiff_t>(group), records.end(),
                             [&](const ReadingRecord& r) {
                               return std::string_view(spellings).substr(r.spelling_start, r.spelling_length) ==
                                      spelling;
                             });
    if (same != records.end()) {
      // The later probability replaces the earlier one, but the record keeps its first place.
      same->log_probability = e.log_probability;
      continue;
    }
    records.push_back({static_cast<std::uint32_t>(spellings.size()), e.spelling_length, e.log_probability});
    spellings.append(spelling);
    // Counting one slot ahead lets the running sum turn counts into starts: two records for word 0
    // and one for word 2 give 0, 2, 0, 1 and then 0, 2, 2, 3.
    ++starts[std::size_t{e.word} + 1];
  }
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  return ReadingIndex(PackedArray<std::uint32_t>(std::move(starts)), PackedArray<ReadingRecord>(std::move(records)),
                      PackedText(std::move(spellings)), words);
}

}  // namespace tavn
