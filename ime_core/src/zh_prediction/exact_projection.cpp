// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_projection.h"

#include <algorithm>
#include <new>
#include <utility>

#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"

namespace tavn {

namespace {

// Works out in exact fractions how much mass a lattice state gives to the words that begin with a
// prefix, split by the character that follows it. project_state_characters_exact starts with a
// base weight of one, then folds in the bigram row, the trigram row and the context evidence; each
// layer first scales down what came before and then adds its own share. The lexicon's base counts
// are left out there and come in through add_base_character_masses_exact, under a weight its
// caller passes. Masses are kept either for one requested character or as a list ordered by
// character, an order the binary searches and insertions depend on.
std::uint64_t base_count(const PrefixGroup& group, std::uint32_t ch) {
  const auto at = std::lower_bound(group.groups.begin(), group.groups.end(), ch,
                                   [](const auto& entry, std::uint32_t key) { return entry.first < key; });
  return at != group.groups.end() && at->first == ch ? at->second : 0;
}

// The base count that the range's filtered words leave to the character.
PredictionResult<std::uint64_t> remainder_of(const PrefixRange& range, std::uint32_t ch, std::uint64_t base) {
  const auto excluded = range.excluded.find(ch);
  // Nothing filtered for this character, so its whole base count stays.
  if (excluded == range.excluded.end()) return base;
  // The filtered words are among the range's own, so a larger excluded count is a broken range.
  if (excluded->second > base) return prediction_fail("validated integer filter subtraction");
  // A base of 10 with 3 excluded leaves 7; the check above keeps this unsigned subtraction from
  // wrapping.
  return base - excluded->second;
}

// The share is taken of the lexicon's total count, not of the range's: weight 1/2 with remainder 3
// and total 12 gives 1/2 * 1/4 = 1/8.
PredictionResult<ExactFraction> base_addend(const ExactFraction& weight, std::uint64_t remainder, std::uint64_t total,
                                            ExactBitBudget& budget, const CancelFlag* cancel) {
  auto share = exact_fraction_from_u64(remainder, total, budget, cancel);
  if (!share) return std::unexpected(std::move(share.error()));
  return exact_fraction_mul(weight, *share, budget, cancel);
}

// A tracked list first takes every excluded character it lacks, with zero mass, so that the
// filtered words' characters stay visible; then each of its characters gets its addend.
PredictionResult<void> add_tracked_base(ExactCharMassList& list, const PrefixRange& range, const ExactFraction& weight,
                                        std::uint64_t total, ExactBitBudget& budget, const CancelFlag* cancel) {
  for (const auto& [ch, count] : range.excluded) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    // The lower bound serves both as the lookup and as the insertion point that keeps the list
    // sorted. It is searched afresh for each character because an insert invalidates iterators.
    const auto at = std::lower_bound(list.begin(), list.end(), static_cast<std::uint32_t>(ch),
                                     [](const ExactCharMass& entry, std::uint32_t key) { return entry.ch < key; });
    if (at != list.end() && at->ch == ch) continue;
    try {
      list.insert(at, {static_cast<std::uint32_t>(ch), ExactFraction{}});
    } catch (const std::bad_alloc&) {
      return std::unexpected(resource_allocation_failed());
    }
  }
  // Runs after the insertions so that the new entries are covered too. A character whose words
  // were all filtered gets a zero addend and stays in the list with its mass unchanged.
  for (ExactCharMass& entry : list) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto remainder = remainder_of(range, entry.ch, base_count(*range.group, entry.ch));
    if (!remainder) return std::unexpected(std::move(remainder.error()));
    auto addend = base_addend(weight, *remainder, total, budget, cancel);
    if (!addend) return std::unexpected(std::move(addend.error()));
    if (auto added = exact_fraction_add_to(entry.mass, *addend, budget, cancel); !added) return added;
  }
  return {};
}

PredictionResult<void> add_every_base(ExactCharMasses& masses, const PrefixRange& range, const ExactFraction& weight,
                                      std::uint64_t total, ExactBitBudget& budget, const CancelFlag* cancel) {
  // Addends are gathered in the group's own order, which base_count's binary search already
  // requires to be ascending, and are merged in one go. Until that merge, a failure leaves masses
  // untouched.
  ExactCharMassList addends;
  for (const auto& [ch, count] : range.group->groups) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto remainder = remainder_of(range, ch, count);
    if (!remainder) return std::unexpected(std::move(remainder.error()));
    // Unlike in the tracked list, a character with nothing left is not entered at all.
    if (*remainder == 0) continue;
    auto addend = base_addend(weight, *remainder, total, budget, cancel);
    if (!addend) return std::unexpected(std::move(addend.error()));
    try {
      addends.push_back({static_cast<std::uint32_t>(ch), std::move(*addend)});
    } catch (const std::bad_alloc&) {
      return std::unexpected(resource_allocation_failed());
    }
  }
  return merge_char_masses(masses, std::move(addends), budget, cancel);
}

// The list form takes any character, the requested form just its own.
bool accepts(const ExactCharMasses& masses, std::uint32_t ch) {
  const auto* requested = std::get_if<RequestedExactCharMass>(&masses.value);
  return requested == nullptr || requested->ch == ch;
}

// Everything gathered so far times factor: the coefficients, the base weight and the observed mass.
PredictionResult<void> scale_projection(ExactStateProjection& projection, const ExactFraction& factor,
                                        ExactBitBudget& budget, const CancelFlag* cancel) {
  // All three parts must shrink by the same factor, or the coefficients would no longer fit the
  // base weight and observed mass beside them. A failure in between leaves the projection partly
  // scaled; project_state_characters_exact then returns the error and drops it.
  if (auto scaled = exact_fraction_scale(projection.base_weight, factor, budget, cancel); !scaled) return scaled;
  if (auto scaled = exact_fraction_scale(projection.observed_mass, factor, budget, cancel); !scaled) return scaled;
  return scale_char_masses(projection.coefficients, factor, budget, cancel);
}

// One observed row: its backoff share scales what the rows before it gave, then its own counts
// over the range are added.
PredictionResult<void> fold_row(PredictionSource& source, const ObservedRow& row, std::string_view prefix,
                                ExactStateProjection& projection, ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Take a row with full mass 10, backoff mass 4 and counts 3 and 1 in the range, folded into a
  // projection with base weight 1 and observed mass 1/2. The weight becomes 2/5, the observed mass
  // 1/2 * 2/5 = 1/5, and the row's own 4/10 lifts it to 3/5.
  auto backoff = exact_fraction_from_u64(row.backoff_mass, row.full_mass, budget, cancel);
  if (!backoff) return std::unexpected(std::move(backoff.error()));
  // Has to come before the row's counts are added, since the backoff share applies to the earlier
  // layers and not to the row itself.
  if (auto scaled = scale_projection(projection, *backoff, budget, cancel); !scaled) return scaled;

  auto groups = sparse_row_groups(source, row, prefix, *projection.range, cancel);
  if (!groups) return std::unexpected(std::move(groups.error()));
  std::uint64_t sum = 0;
  ExactCharMassList coefficients;
  for (const auto& [ch, count] : **groups) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    // Tests the room left before adding, because the unsigned sum would wrap without notice.
    if (count > UINT64_MAX - sum) return prediction_fail("projected coefficient sum overflow");
    sum += count;
    // Comes after the sum on purpose: observed_mass covers each character of the row in the range,
    // while coefficients may track only the requested one.
    if (!accepts(projection.coefficients, ch)) continue;
    auto coefficient = exact_fraction_from_u64(count, row.full_mass, budget, cancel);
    if (!coefficient) return std::unexpected(std::move(coefficient.error()));
    try {
      coefficients.push_back({static_cast<std::uint32_t>(ch), std::move(*coefficient)});
    } catch (const std::bad_alloc&) {
      return std::unexpected(resource_allocation_failed());
    }
  }
  if (auto merged = merge_char_masses(projection.coefficients, std::move(coefficients), budget, cancel); !merged) {
    return merged;
  }
  // Turns the integer sum into one fraction, which spares an exact addition per character.
  auto row_mass = exact_fraction_from_u64(sum, row.full_mass, budget, cancel);
  if (!row_mass) return std::unexpected(std::move(row_mass.error()));
  return exact_fraction_add_to(projection.observed_mass, *row_mass, budget, cancel);
}

// A word of the evidence adds to the character after the prefix, filtered as every projection
// filters evidence.
PredictionResult<void> add_evidence_words(PredictionSource& source, const EvidenceRecord& record,
                                          std::string_view prefix, std::optional<std::string_view> context,
                                          ExactStateProjection& projection, ExactBitBudget& budget,
                                          const CancelFlag* cancel) {
  for (const auto& [token, count] : record.tokens) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto ch = projected_evidence_character(source, token, prefix, context, cancel);
    if (!ch) return std::unexpected(std::move(ch.error()));
    // A word that yields no character for this prefix and context counts neither as observed mass
    // nor as a coefficient.
    if (!*ch) continue;
    auto coefficient = evidence_token_probability(record, token, budget, cancel);
    if (!coefficient) return std::unexpected(std::move(coefficient.error()));
    // The observed mass is raised first, because the next call moves the coefficient away.
    if (auto added = exact_fraction_add_to(projection.observed_mass, *coefficient, budget, cancel); !added) return added;
    if (auto added = add_char_mass(projection.coefficients, static_cast<std::uint32_t>(**ch), std::move(*coefficient), budget, cancel); !added) {
      return added;
    }
  }
  return {};
}

}  // namespace

// Adds weight * remainder / total to the masses in one of three ways: to the single requested
// character, to the characters a list already tracks plus the excluded ones, or to each character
// of the range that has something left.
PredictionResult<void> add_base_character_masses_exact(const EngineView& view, ExactCharMasses& masses,
                                                       const PrefixRange& range, const ExactFraction& weight,
                                                       bool tracked_only, ExactBitBudget& budget,
                                                       const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const std::uint64_t total = view.engine->lexicon.total_count;
  if (auto* requested = std::get_if<RequestedExactCharMass>(&masses.value)) {
    auto remainder = remainder_of(range, requested->ch, base_count(*range.group, requested->ch));
    if (!remainder) return std::unexpected(std::move(remainder.error()));
    // Adding zero would change nothing, so the exact arithmetic is skipped here; with tracked_only
    // set, the addition is carried out even then.
    if (!tracked_only && *remainder == 0) return {};
    auto addend = base_addend(weight, *remainder, total, budget, cancel);
    if (!addend) return std::unexpected(std::move(addend.error()));
    return exact_fraction_add_to(requested->mass, *addend, budget, cancel);
  }
  // Characters of the range that are neither in the list nor excluded stay out in this mode; the
  // call after it brings in the whole group.
  if (tracked_only) {
    return add_tracked_base(std::get<ExactCharMassList>(masses.value), range, weight, total, budget, cancel);
  }
  return add_every_base(masses, range, weight, total, budget, cancel);
}

PredictionResult<ExactStateProjection> project_state_characters_exact(PredictionSource& source,
                                                                      std::uint64_t evidence_handle,
                                                                      const LatticeState& state,
                                                                      std::string_view prefix,
                                                                      std::optional<std::string_view> context,
                                                                      std::uint32_t requested_ch,
                                                                      ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.projections.add();
  // The state's tokens are checked before they are used to look up rows.
  if (auto checked = check_state_tokens(source, state); !checked) return std::unexpected(checked.error());

  auto range = lookup_prefix_range(source, prefix, context, cancel);
  if (!range) return std::unexpected(std::move(range.error()));
  // Begins as if the base had everything: weight one and no observed mass. The layers below take
  // their parts from that weight, and what remains goes out with the range for a later base
  // addition.
  ExactStateProjection projection{ExactCharMasses::requested(requested_ch), std::move(*range),
                                  ExactFraction{mpz_class(1), mpz_class(1)}, ExactFraction{}};

  // An empty range has no word with this prefix, so the rows are not looked up. The evidence is
  // still consulted below.
  if (projection.range->group->lo < projection.range->group->hi) {
    auto rows = observed_trigram_row(source, state.previous, state.last, cancel);
    if (!rows) return std::unexpected(std::move(rows.error()));
    // The order matters, as the later row scales the earlier one. With backoff shares 1/2 for the
    // bigram and 1/4 for the trigram, the base weight ends at 1/8, the bigram's counts are
    // weighted by 1/4 and the trigram's stay whole. A missing row leaves the weights as they are.
    for (const ObservedRowRef& row : {rows->bigram, rows->trigram}) {
      if (row == nullptr) continue;
      if (auto folded = fold_row(source, *row, prefix, projection, budget, cancel); !folded) {
        return std::unexpected(std::move(folded.error()));
      }
    }
  }

  auto record = evidence_record(source, evidence_handle);
  if (!record) return std::unexpected(std::move(record.error()));
  // Trivial evidence takes no share, so the projection passes through unscaled.
  if (!evidence_is_trivial(**record)) {
    // Evidence is the outermost layer: its escape share scales the base and both rows before its
    // own words are added. A base weight of 1/8 with an escape share of 3/4 becomes 3/32.
    auto share = evidence_escape_probability(**record, budget, cancel);
    if (!share) return std::unexpected(std::move(share.error()));
    if (auto scaled = scale_projection(projection, *share, budget, cancel); !scaled) {
      return std::unexpected(std::move(scaled.error()));
    }
    if (auto added = add_evidence_words(source, **record, prefix, context, projection, budget, cancel); !added) {
      return std::unexpected(std::move(added.error()));
    }
  }

  // Left until the last addition is done, since a coefficient that is zero after one layer can
  // still gain mass from a later one.
  if (auto dropped = drop_zero_char_masses(projection.coefficients, cancel); !dropped) {
    return std::unexpected(std::move(dropped.error()));
  }
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  return projection;
}

}  // namespace tavn
