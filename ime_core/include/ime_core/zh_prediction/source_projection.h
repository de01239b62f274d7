// SPDX-License-Identifier: Apache-2.0
#pragma once
// One history state of the context projected onto a typed prefix: how much of the mixture's mass
// the observed rows and the evidence give the words that extend the prefix, what falls through to
// the base counts, and, per next character, how that mass divides. The bound kernel asks only
// for sums; the distribution kernel asks for the characters as well and adds the base level.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/char_masses.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct StateProjection {
  ScaledInterval base_weight = ScaledInterval::one();  // B: the weight left to the base counts
  ScaledInterval observed;                             // O: rows and evidence on the extending words
  ScaledInterval group_bound;                          // G: at least the largest share of one character
  std::uint64_t range_base_count = 0;                  // R: base count the range leaves
  std::uint64_t range_largest_group = 0;               // Gb: largest base count of one next character
};

// The probability of the extending words is observed + base_weight x R / V. Fails with
// "cancelled", "invalid_evidence_id", the token checks' texts, "projected coefficient sum
// overflow", "sparse group coefficient overflow", "unordered sparse character projection",
// "sparse prefix range contained an exact word", or what the range, row and evidence calls give.
PredictionResult<StateProjection> project_state_prefix(PredictionSource& source, std::uint64_t handle,
                                                       const LatticeState& state, std::string_view prefix,
                                                       std::optional<std::string_view> context,
                                                       const CancelFlag* cancel);

// The prefix range that the states of one lattice position are projected onto: looked up with the
// first state's projection and kept for the others.
class PositionRange {
 public:
  // `wordless`: the caller knows that no vocabulary word begins with the prefix.
  PositionRange(PredictionSource& source, std::string_view prefix, std::optional<std::string_view> context,
                const CancelFlag* cancel, bool wordless)
      : source_(source), prefix_(prefix), context_(context), cancel_(cancel), wordless_(wordless) {}

  // The range, looked up on the first call; fails as the lookup does.
  PredictionResult<const PrefixRangeRef*> get();
  std::string_view prefix() const { return prefix_; }
  std::optional<std::string_view> context() const { return context_; }

 private:
  PredictionSource& source_;
  std::string_view prefix_;
  std::optional<std::string_view> context_;
  const CancelFlag* cancel_;
  bool wordless_;
  const PrefixRangeRef* range_ = nullptr;  // where the source keeps it; null until looked up
};

// The states of one lattice position projected onto one prefix in turn, each as
// project_state_prefix would project it: the prefix range is looked up with the first state and
// serves the rest. A range that no word extends reads no row, so every state's projection is then
// the first one's and a later state only has its tokens checked.
class PrefixProjector {
 public:
  // `wordless`: the caller knows that no vocabulary word begins with the prefix.
  PrefixProjector(PredictionSource& source, std::uint64_t handle, std::string_view prefix,
                  std::optional<std::string_view> context, const CancelFlag* cancel, bool wordless = false)
      : source_(source), handle_(handle), cancel_(cancel), range_(source, prefix, context, cancel, wordless) {}

  // Fails as project_state_prefix does.
  PredictionResult<StateProjection> project(const LatticeState& state);

 private:
  PredictionSource& source_;
  std::uint64_t handle_;
  const CancelFlag* cancel_;
  PositionRange range_;
  std::optional<StateProjection> shared_;  // every state's, when the range reads no row
  // A state's projection depends on it only through the rows it reads: states that back off to
  // the same rows (the same last word without a trigram row of their own) project alike. The
  // first few made are kept by those rows.
  using RowsKey = std::pair<const void*, const void*>;
  struct Projected {
    RowsKey rows;
    StateProjection projection;
  };
  // Made in place as they are kept, none before: a projector is made for every position of every
  // bound, and most keep one or two.
  union ProjectedSlots {
    ProjectedSlots() {}
    std::array<Projected, 8> entries;
  } projected_;
  std::size_t projected_count_ = 0;
};

struct CharacterProjection {
  CharMasses coefficients;  // listed, or the requested character alone; no zero entries
  // Only from project_state_characters_lending: when not empty, the list in place of
  // coefficients' own (left empty), kept coefficients read where they are kept, which
  // lent_holder keeps in place.
  std::span<const CharMass> lent;
  std::shared_ptr<const void> lent_holder;
  KeptUpperEnds lent_ends{};  // the lent list's, when kept with it
  // With lent: the list is the lent one under this scale, with a second kept list added, instead.
  std::optional<ScaledLentList> scaled{};
  ScaledInterval base_weight = ScaledInterval::one();
  ScaledInterval observed;
  PrefixRangeRef range;  // for add_base_character_masses
};

// The same walk as project_state_prefix, keeping each next character's coefficient. With a
// requested character only its coefficient is kept; the observed mass still counts every one.
PredictionResult<CharacterProjection> project_state_characters(PredictionSource& source, std::uint64_t handle,
                                                               const LatticeState& state, std::string_view prefix,
                                                               std::optional<std::string_view> context,
                                                               const CancelFlag* cancel,
                                                               std::optional<std::uint32_t> requested = std::nullopt);
// The same, except that a list which ends as clean kept coefficients is lent with what holds it,
// not copied.
PredictionResult<CharacterProjection> project_state_characters_lending(PredictionSource& source, std::uint64_t handle,
                                                                       const LatticeState& state,
                                                                       std::string_view prefix,
                                                                       std::optional<std::string_view> context,
                                                                       const CancelFlag* cancel);

// The states of one lattice position projected with their characters in turn, each as
// project_state_characters_lending would project it: the prefix range is looked up with the
// first state and serves the rest.
class CharacterProjector {
 public:
  // `wordless`: the caller knows that no vocabulary word begins with the prefix.
  CharacterProjector(PredictionSource& source, std::uint64_t handle, std::string_view prefix,
                     std::optional<std::string_view> context, const CancelFlag* cancel, bool wordless = false)
      : source_(source), handle_(handle), cancel_(cancel), range_(source, prefix, context, cancel, wordless) {}

  // Fails as project_state_characters_lending does.
  PredictionResult<CharacterProjection> project_lending(const LatticeState& state);

 private:
  PredictionSource& source_;
  std::uint64_t handle_;
  const CancelFlag* cancel_;
  PositionRange range_;
};

// Adds weight x (base count - excluded count) / V to the range's next characters: with
// tracked_only, to the characters the accumulator holds and the excluded ones (inserted at zero
// first); otherwise to every character whose remainder is not zero. A requested accumulator
// gets only its own character's share. V is the lexicon's stored total; 0 fails with
// "numerically_unproven: denominator lower bound is zero". The accumulator may hold a partial
// update after a failure.
PredictionResult<void> add_base_character_masses(const EngineView& view, CharMasses& masses, const PrefixRange& range,
                                                 const ScaledInterval& weight, bool tracked_only,
                                                 const CancelFlag* cancel);
// The same, with each character's remainder / V kept in the source for the range's next use.
PredictionResult<void> add_base_character_masses(PredictionSource& source, CharMasses& masses,
                                                 const PrefixRangeRef& range, const ScaledInterval& weight,
                                                 bool tracked_only, const CancelFlag* cancel);

// Every next character's whole mass for the state and prefix, base level included, without a
// context.
PredictionResult<std::map<char32_t, ScaledInterval>> project_prefix_characters(PredictionSource& source,
                                                                               std::uint64_t handle,
                                                                               const LatticeState& state,
                                                                               std::string_view prefix,
                                                                               const CancelFlag* cancel);

// The character an evidence token adds its coefficient to under the prefix: the one after the
// prefix in the token's text. Nothing when the text does not strictly extend the prefix or, with
// a context, when the text is blocked or excluded or the rest after the prefix is not admissible
// after the context. Every projection, scaled or exact, filters evidence through this.
PredictionResult<std::optional<char32_t>> projected_evidence_character(PredictionSource& source, HistoryToken token,
                                                                       std::string_view prefix,
                                                                       std::optional<std::string_view> context,
                                                                       const CancelFlag* cancel);

// Every state token the projections read is checked first: the words' ids must name words.
PredictionResult<void> check_state_tokens(PredictionSource& source, const LatticeState& state);

// S, the sum of a row's counts over the prefix's characters, and M, its largest character group.
struct RowGroupSums {
  std::uint64_t sum = 0;
  std::uint64_t largest = 0;
};

// Folds a row's entries, in row order, into character groups: entries of one character come
// together and characters ascend. Fails with "sparse group coefficient overflow",
// "unordered sparse character projection" or "projected coefficient sum overflow".
class RowGroupFold {
 public:
  PredictionResult<void> add_entry(char32_t ch, std::uint64_t count);
  // Adds a group formed elsewhere.
  PredictionResult<void> add_group(std::uint64_t count);
  PredictionResult<RowGroupSums> finish();

 private:
  bool open_ = false;
  char32_t ch_ = 0;
  std::uint64_t count_ = 0;
  RowGroupSums sums_;
};

}  // namespace tavn
