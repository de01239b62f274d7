// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one prediction request keeps: the engine and the user's state it reads, the request's own
// words, the blocked vocabulary ids, the static index's tables, the evidence contexts and every
// memo the search, kernels and sources fill. Made fresh per request and dropped with it, so no
// cache outlives the request. One request, one thread: nothing here is locked.
#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_prediction/char_masses.h"
#include "ime_core/zh_prediction/context_lattice.h"
#include "ime_core/zh_prediction/context_row_table.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/request_arena.h"
#include "ime_core/zh_prediction/row_range_sums.h"
#include "ime_core/zh_prediction/scaled_interval.h"
#include "ime_core/zh_prediction/shared_observed_rows.h"
#include "ime_core/zh_prediction/word_probability_memo.h"

namespace tavn {

struct StaticIndex;
struct EvidenceRecord;

// Counters stop at the largest u64 instead of wrapping.
class SaturatingCounter {
 public:
  void add(std::uint64_t n = 1) { value_ = n > kMax - value_ ? kMax : value_ + n; }
  std::uint64_t value() const { return value_; }

 private:
  static constexpr std::uint64_t kMax = ~std::uint64_t{0};
  std::uint64_t value_ = 0;
};

struct PredictionSourceStats {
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
  SaturatingCounter projections;  // lattice states projected onto a prefix
  SaturatingCounter projected_entries;  // character entries the projections returned
  SaturatingCounter ngram_evaluations;  // exact n-gram probabilities computed
  SaturatingCounter segment_lookups;
  SaturatingCounter vocabulary_segment_lookups;  // segments the vocabulary was asked for
  SaturatingCounter probe_calls;
  SaturatingCounter probe_results;
  SaturatingCounter probe_characters;
  SaturatingCounter probe_bytes;
  SaturatingCounter lattice_positions;  // lattice positions computed, not reused
  SaturatingCounter shared_rows_reused;  // contexts the engine's table of observed rows answered
};

// The engine and the user's state as one request sees them. The user layer is the attached user
// model: its counts are the word and pair weights, its blocked sets and blocked pair table apply,
// and its rejected candidates are the excluded texts. Without a model the handle's layer gives
// the volatile weights and the rejected candidates. The recency cache always comes from the layer.
struct EngineView {
  double recent_gamma = 0.0;
  std::shared_ptr<const UserModel> user_layer;      // null without an attached model
  std::shared_ptr<const Engine> engine;
  std::shared_ptr<const UserLayer> personal_evidence;  // never null
};

EngineView engine_view(const EngineHandle& handle);
// An engine with no user state: no model, an empty layer, the recency cache off.
EngineView engine_view(std::shared_ptr<const Engine> engine);

const TextMap<double>& view_word_weights(const EngineView& view);
// Pair weights by pair key, with their index by previous word.
const PairTable& view_pairs(const EngineView& view);
// The user's own words: never counted as evidence of an empty context.
const UserWordTable& view_word_table(const EngineView& view);
const std::set<std::string, std::less<>>& view_excluded_texts(const EngineView& view);

// Whether a blocked-word set of the engine's word layer, or of the user layer when there is one,
// holds the text.
bool is_blocked_text(const EngineView& view, std::string_view text);

// Null is a context looked up and found to have no row.
using ObservedRowRef = std::shared_ptr<const ObservedRow>;

// The request's evidence ids by context text, their nodes and texts in the request's arena.
struct TextViewEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};
using EvidenceMemo = std::pmr::unordered_map<std::pmr::string, std::uint64_t, TextHash, TextViewEqual>;

struct PredictionSource {
  // What a long request stores, so that the memos do not grow as they fill.
  static constexpr std::size_t kReservedRows = 1024;
  static constexpr std::size_t kReservedTrigramRows = 2048;

  // First, so that it outlives every member below that takes its memory from it.
  RequestArenaLease arena;
  EngineView view;
  std::shared_ptr<const Engine> engine;  // view.engine, read by every lookup
  std::uint64_t source_scale = 0;        // the lexicon's probability scale; 0 without one

  // The request's external vocabulary: texts by id, ascending, and their ids.
  std::vector<std::string> external_words;
  TextMap<std::uint32_t> external_word_index;

  // Evidence contexts by evidence id, and the id of each (context text, digit flag): index 1 of
  // the memo holds the empty text after a digit.
  std::vector<std::shared_ptr<const EvidenceRecord>> evidence_table;
  std::array<EvidenceMemo, 2> evidence_memo{EvidenceMemo(arena.resource()), EvidenceMemo(arena.resource())};
  // Shared by every entry of the table whose context has no evidence; null until one has.
  std::shared_ptr<const EvidenceRecord> trivial_evidence;

  // The static index (null until the request sets it) and the ids of blocked vocabulary words.
  std::shared_ptr<const StaticIndex> static_index;
  std::set<std::uint32_t> blocked_word_ids;
  // The engine's table of checked observed rows; null unless the index is the one the engine
  // publishes, whose tables belong to this engine alone.
  const SharedObservedRows* shared_rows = nullptr;
  // Set with shared_rows: the index was built from this engine's lexicon, and building it read
  // every word's text, so a vocabulary id below the word count names a readable word.
  bool index_read_every_word = false;

  PrefixRangeCaches prefix_ranges{arena.resource()};
  // The rows by context key: the bigram's by its last token, the trigram's by first << 32 | second.
  ContextRowTable<std::uint32_t, ObservedRowRef> bigram_rows{arena.resource(), kReservedRows};
  ContextRowTable<std::uint64_t, ObservedRowRef> trigram_rows{arena.resource(), kReservedTrigramRows};
  // S and M of the rows over the ranges the bound kernel projected them onto.
  RowRangeSums row_range_sums;
  WordProbabilityMemo word_probabilities;
  // A row's groups after a prefix, unfiltered, as the character projection's coefficients: each
  // count over the row's full mass, and the counts' sum. Keyed by the groups list, held here.
  // Coefficients the index keeps for every request are read in place, not copied: the entry
  // holds the index they live in, or else its own list, so that whoever reads the list in place
  // (a distribution's steps) can hold it too, whatever becomes of the entry.
  struct RowCoefficients {
    std::shared_ptr<const CharCounts> groups;
    std::uint64_t full_mass = 0;
    std::shared_ptr<const void> holder;  // keeps `list` where it is
    std::span<const CharMass> list;
    std::uint64_t sum = 0;
    // Every coefficient well-formed and none zero, found when the entry was made: a projection
    // that ends with exactly these needs no check of its own. False unless made so.
    bool clean = false;
    KeptUpperEnds upper_ends{};  // the list's, when kept with it

    std::span<const CharMass> coefficients() const { return list; }
  };
  std::pmr::unordered_map<const CharCounts*, RowCoefficients> row_coefficients{arena.resource()};
  // A prefix range's base shares, remainder / V, by position in its groups once worked out.
  // Keyed by the range, held here.
  struct RangeShares {
    PrefixRangeRef range;
    std::vector<std::optional<ScaledInterval>> shares;
  };
  std::pmr::unordered_map<const PrefixRange*, RangeShares> range_shares{arena.resource()};
  // The kernels' forward pass over the last context asked about: absent until the first kernel
  // call, and while one runs; and every position the passes computed, for the branches the
  // search comes back to.
  std::optional<ContextLattice> lattice;
  ContextLatticeMemo lattice_memo{arena.resource()};
  PredictionSourceStats stats;

  explicit PredictionSource(EngineView engine_view, std::shared_ptr<const StaticIndex> index = nullptr);
  explicit PredictionSource(std::shared_ptr<const Engine> query_engine);

  // Index of the word in external_words, adding it when new.
  std::uint32_t add_external_word(std::string_view word);
  // The request's own row object: it and its group memo live in the arena, so no row may be held
  // past the source.
  ObservedRowRef make_row(RowSlice entries, std::uint64_t full_mass, std::uint64_t backoff_mass);
  // An object of the request's own, made in the arena: no one may hold it past the source.
  template <class T, class... Args>
  std::shared_ptr<T> make_in_arena(Args&&... args) {
    return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(arena.resource()), std::forward<Args>(args)...);
  }
};

}  // namespace tavn
