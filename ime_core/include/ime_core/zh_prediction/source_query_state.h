#pragma once
// What one prediction query keeps while it reads a version 5 lexicon's source model: the engine,
// the query's own words, the observed rows it has looked up (a missing row is kept too) and
// counters of the work done. One query, one thread: nothing here is locked.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine.h"
#include "ime_core/format/observed_row.h"

namespace tavn {

// Counters stop at the largest u64 instead of wrapping.
class SaturatingCounter {
 public:
  void add(std::uint64_t n = 1) { value_ = n > kMax - value_ ? kMax : value_ + n; }
  std::uint64_t value() const { return value_; }

 private:
  static constexpr std::uint64_t kMax = ~std::uint64_t{0};
  std::uint64_t value_ = 0;
};

struct SourceQueryStats {
  SaturatingCounter word_text_reads;
  SaturatingCounter word_count_reads;
  SaturatingCounter vocabulary_search_steps;
  SaturatingCounter row_entries_visited;
  SaturatingCounter rows_built;
  SaturatingCounter row_cache_hits;
  SaturatingCounter row_cache_misses;
  SaturatingCounter row_cache_stores;
  SaturatingCounter bigram_context_searches;
  SaturatingCounter trigram_context_searches;
  SaturatingCounter rows_found;
  SaturatingCounter bytes_accounted;
  SaturatingCounter unigram_filter_steps;
  SaturatingCounter filter_subtractions;
};

// Null is a context looked up and found to have no row.
using ObservedRowRef = std::shared_ptr<const ObservedRow>;

struct SourceQueryState {
  std::shared_ptr<const Engine> engine;
  std::uint64_t source_scale = 0;  // the lexicon's probability scale; 0 without one
  std::vector<std::string> external_words;
  TextMap<std::uint32_t> external_word_index;
  std::unordered_map<std::uint32_t, ObservedRowRef> bigram_rows;
  std::unordered_map<std::uint64_t, ObservedRowRef> trigram_rows;  // key: first << 32 | second
  SourceQueryStats stats;

  explicit SourceQueryState(std::shared_ptr<const Engine> query_engine);

  // Index of the word in external_words, adding it when new.
  std::uint32_t add_external_word(std::string_view word);
};

}  // namespace tavn
