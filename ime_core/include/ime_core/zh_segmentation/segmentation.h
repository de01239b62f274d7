// SPDX-License-Identifier: Apache-2.0
#pragma once
// Cuts Chinese text into the vocabulary words a source model was trained on, by the highest
// unigram probability of the training counts read from "<lang>_segmentation.tsv".
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/packed_array.h"
#include "ime_core/base/result.h"
#include "ime_core/format/imlx.h"

namespace tavn {

inline constexpr std::string_view kCancelled = "cancelled";

struct VocabularyRange {
  std::uint32_t lo = 0;
  std::uint32_t hi = 0;
  bool found = false;
  friend bool operator==(const VocabularyRange&, const VocabularyRange&) = default;
};

// Built once while the engine loads; afterwards read-only except for the first-character cache,
// whose cells each go once from unknown to their final value.
class SegmentationModel {
 public:
  // The counts are held by the model or viewed in a mapped cache.
  SegmentationModel(PackedArray<std::uint32_t> counts, std::uint64_t total, std::size_t max_word_chars);
  SegmentationModel(std::vector<std::uint32_t> counts, std::uint64_t total, std::size_t max_word_chars)
      : SegmentationModel(PackedArray<std::uint32_t>(std::move(counts)), total, max_word_chars) {}

  const PackedArray<std::uint32_t>& counts() const { return counts_; }
  std::uint64_t total() const { return total_; }
  double ln_total() const { return ln_total_; }
  std::size_t max_word_chars() const { return max_word_chars_; }

  // The vocabulary range of a one-character text, cached for U+3000-U+9FFF.
  VocabularyRange first_char_range(const LexiconFile& vocabulary, std::string_view character) const;

 private:
  PackedArray<std::uint32_t> counts_;  // per word id; 0 = not listed
  std::uint64_t total_ = 0;
  double ln_total_ = 0.0;
  std::size_t max_word_chars_ = 0;
  mutable std::once_flag cache_once_;
  mutable std::unique_ptr<std::atomic<std::uint64_t>[]> first_char_cache_;
};

struct SegmentedWord {
  std::string text;
  std::uint32_t count = 0;
  friend bool operator==(const SegmentedWord&, const SegmentedWord&) = default;
};

// Within the word ids [lo, hi): lo' is the first whose word is not below `text`, hi' the first at
// or after lo' whose word does not begin with `text`; found when word lo' is `text` itself.
VocabularyRange vocabulary_prefix_range(const LexiconFile& vocabulary, std::string_view text, std::uint32_t lo,
                                        std::uint32_t hi);

// The model from the asset text; `path` names the file in the messages.
Result<std::unique_ptr<SegmentationModel>> parse_segmentation_asset(const LexiconFile& vocabulary,
                                                                     std::string_view text,
                                                                     const std::filesystem::path& path);
// Reads the file first; an absent, unreadable or non-UTF-8 file is an error.
Result<std::unique_ptr<SegmentationModel>> read_segmentation_asset(const LexiconFile& vocabulary,
                                                                    const std::filesystem::path& path);

// Chinese runs cut by the best path, other runs whole; the texts concatenate to `text`. Fails
// only with "cancelled", never with a partial list.
Result<std::vector<SegmentedWord>> segment_text_into_words(const SegmentationModel& model,
                                                           const LexiconFile& vocabulary, std::string_view text,
                                                           const CancelFlag* cancel);

// The training count of `text` when it is exactly a vocabulary word, else 0.
std::uint32_t segmentation_word_count(const SegmentationModel& model, const LexiconFile& vocabulary,
                                      std::string_view text);

// What segmenting many texts against one model and vocabulary keeps from text to text: the
// vocabulary range of every candidate word of two characters or more met so far and the
// segmentation_word_count of every whole text asked, each keyed by its bytes (neither depends on
// anything else), and the buffers of the cut. The forward search segments every sentence it ends,
// and those sentences share most of their words.
class SegmentationMemo {
 public:
  // The candidate's range, from `compute` the first time; `hash` is fnv1a64 of the text.
  template <class Compute>
  VocabularyRange range(std::string_view text, std::uint64_t hash, Compute&& compute) {
    if (const Slot* known = find(text, hash, kRange)) return known->range;
    const VocabularyRange computed = compute();
    insert(text, hash, kRange, computed, 0);
    return computed;
  }
  // segmentation_word_count(model, vocabulary, text), computed once per text.
  std::uint32_t word_count(const SegmentationModel& model, const LexiconFile& vocabulary, std::string_view text);
  std::size_t size() const { return used_; }

  // The buffers of one Chinese run, reused.
  std::vector<std::size_t> offsets;
  std::vector<double> best;
  std::vector<std::size_t> next;
  std::vector<std::uint32_t> count;

 private:
  static constexpr std::uint8_t kRange = 1;
  static constexpr std::uint8_t kWordCount = 2;
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t key_begin = 0;
    std::uint32_t key_size = 0;
    std::uint8_t kind = 0;  // 0 marks an empty slot
    std::uint32_t count = 0;
    VocabularyRange range;
  };
  const Slot* find(std::string_view text, std::uint64_t hash, std::uint8_t kind) const;
  void insert(std::string_view text, std::uint64_t hash, std::uint8_t kind, VocabularyRange range,
              std::uint32_t count);
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::string keys_;
  std::size_t used_ = 0;
};

// The counts of the words segment_text_into_words cuts the text into, in the same order and with
// the same failure, into counts; no word texts are made.
Result<void> segment_word_counts(const SegmentationModel& model, const LexiconFile& vocabulary, std::string_view text,
                                 const CancelFlag* cancel, SegmentationMemo& memo, std::vector<std::uint32_t>& counts);

}  // namespace tavn
