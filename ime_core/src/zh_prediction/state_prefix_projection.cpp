// SPDX-License-Identifier: Apache-2.0
#include <new>

#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "observed_words.h"

namespace tavn {

namespace {

// Multiplies every running value by the factor.
PredictionResult<void> scale_projection(StateProjection& p, const ScaledInterval& factor) {
  for (ScaledInterval* value : {&p.base_weight, &p.observed, &p.group_bound}) {
    auto product = interval_mul(*value, factor);
    if (!product) return std::unexpected(std::move(product.error()));
    *value = *product;
  }
  return {};
}

PredictionResult<void> add_to(ScaledInterval& value, const ScaledInterval& addend) {
  auto sum = interval_add(value, addend);
  if (!sum) return std::unexpected(std::move(sum.error()));
  value = *sum;
  return {};
}

// The row's entries over the range read one by one: the range's filtered words and zero counts
// left out.
PredictionResult<RowGroupSums> scan_row_groups(PredictionSource& source, const StaticIndex& index,
                                               const ObservedRow& row, std::string_view prefix,
                                               const PrefixRange& range, const CancelFlag* cancel) {
  const RowSlice& entries = row.entries;
  const std::uint64_t begin = observed_words::first_entry_from(entries, range.group->lo);
  const std::uint64_t end = observed_words::first_entry_from(entries, range.group->hi);
  const bool sparse = !range.filtered.empty();
  RowGroupFold fold;
  for (std::uint64_t i = begin; i < end; ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const RowEntry entry = entries.entry(i);
    if (entry.value == 0 || (sparse && range.filtered.contains(entry.word))) continue;
    const auto ch =
        observed_words::character_after(source, index, prefix, entry.word, "sparse prefix range contained an exact word");
    if (!ch) return std::unexpected(ch.error());
    if (auto added = fold.add_entry(*ch, entry.value); !added) return std::unexpected(added.error());
  }
  return fold.finish();
}

// A lexicon row over the whole vocabulary after the empty prefix, nothing filtered: the index
// keeps the row's groups for every request, and their sums with them.
std::optional<RowGroupSums> kept_root_sums(const PredictionSource& source, const StaticIndex& index,
                                           const ObservedRow& row, std::string_view prefix,
                                           const PrefixRange& range) {
  if (!prefix.empty() || !range.filtered.empty() || range.group.get() != index.root_group.get() ||
      !observed_words::lies_in_lexicon(source, row.entries)) {
    return std::nullopt;
  }
  const auto totals = index.root_row_groups.totals(row.entries);
  if (!totals) return std::nullopt;
  return RowGroupSums{totals->sum, totals->largest};
}

// S and M of the row over the range: from the row's memo of groups when it holds the prefix. An
// unfiltered range reads the row exactly as the memo's groups are built, so it builds them into the
// memo, where the distribution finds them again when the node is expanded.
PredictionResult<RowGroupSums> grouped_sums(PredictionSource& source, const StaticIndex& index,
                                            const ObservedRow& row, std::string_view prefix,
                                            const PrefixRange& range, const CancelFlag* cancel) {
  const bool known = row.group_memo.contains(prefix);
  if (!known && !range.filtered.empty()) return scan_row_groups(source, index, row, prefix, range, cancel);
  const auto groups = sparse_row_groups(source, row, prefix, range, cancel);
  if (!groups) return std::unexpected(groups.error());
  RowGroupFold fold;
  for (const auto& [ch, count] : **groups) {
    if (auto added = fold.add_group(count); !added) return std::unexpected(added.error());
  }
  return fold.finish();
}

// The sums depend on the row, the prefix and the range alone, and are kept in the source unless
// the index keeps them.
PredictionResult<RowGroupSums> row_group_sums(PredictionSource& source, const StaticIndex& index,
                                              const ObservedRowRef& row, std::string_view prefix,
                                              const PrefixRangeRef& range, const CancelFlag* cancel) {
  // Most rows name no word of a longer prefix: their sums are zero, told from the row itself
  // before any table is asked, and neither an empty list of groups nor the sums are kept for them
  // (the groups' own first step still tests the cancel flag). Groups kept for the prefix would be
  // empty too.
  if (!prefix.empty() && !observed_words::has_entry_in(row->entries, range->group->lo, range->group->hi)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return RowGroupSums{};
  }
  // The index's sums take one look-up, as the source's table would: the end position of every
  // bound reads them, and keeping them again there costs more than reading them.
  if (const auto kept = kept_root_sums(source, index, *row, prefix, *range)) {
    // The groups' own first step.
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return *kept;
  }
  if (const RowRangeSums::Sums* kept = source.row_range_sums.find(row.get(), range.get(), prefix)) {
    return RowGroupSums{kept->sum, kept->largest};
  }
  auto sums = grouped_sums(source, index, *row, prefix, *range, cancel);
  if (!sums) return sums;
  source.row_range_sums.keep(row, range, prefix, {sums->sum, sums->largest});
  return sums;
}

// `first`: p is still (1, 0, 0), which the scale and the adds would turn into exactly
// (lambda, share, largest): one times a well-formed interval and zero plus one are exact.
PredictionResult<void> apply_row(PredictionSource& source, const StaticIndex& index, const ObservedRowRef& row_ref,
                                 std::string_view prefix, const PrefixRangeRef& range, StateProjection& p, bool first,
                                 const CancelFlag* cancel) {
  const ObservedRow& row = *row_ref;
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const auto lambda = integer_ratio(row.backoff_mass, row.full_mass);
  if (!lambda) return std::unexpected(lambda.error());
  if (first) {
    p.base_weight = *lambda;
  } else if (auto scaled = scale_projection(p, *lambda); !scaled) {
    return scaled;
  }
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const auto sums = row_group_sums(source, index, row_ref, prefix, range, cancel);
  if (!sums) return std::unexpected(sums.error());
  const auto share = integer_ratio(sums->sum, row.full_mass);
  if (!share) return std::unexpected(share.error());
  const auto largest = integer_ratio(sums->largest, row.full_mass);
  if (!largest) return std::unexpected(largest.error());
  if (first) {
    p.observed = *share;
    p.group_bound = *largest;
    return {};
  }
  if (auto added = add_to(p.observed, *share); !added) return added;
  return add_to(p.group_bound, *largest);
}

PredictionResult<void> apply_evidence(PredictionSource& source, const EvidenceRecord& record,
                                      std::string_view prefix, std::optional<std::string_view> context,
                                      StateProjection& p, const CancelFlag* cancel) {
  if (evidence_is_trivial(record)) return {};
  ExactBitBudget budget;
  const auto share = evidence_ngram_share_interval(record, budget, cancel);
  if (!share) return std::unexpected(share.error());
  if (auto scaled = scale_projection(p, *share); !scaled) return scaled;
  for (const auto& [token, count] : record.tokens) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto ch = projected_evidence_character(source, token, prefix, context, cancel);
    if (!ch) return std::unexpected(ch.error());
    if (!*ch) continue;
    const auto coefficient = evidence_coefficient_interval(record, token, budget, cancel);
    if (!coefficient) return std::unexpected(coefficient.error());
    if (auto added = add_to(p.observed, *coefficient); !added) return added;
    if (auto added = add_to(p.group_bound, *coefficient); !added) return added;
  }
  return {};
}

// The projection onto the prefix of the range given, with the state's rows when the range reads
// them (null when it reads none).
PredictionResult<StateProjection> project_in_range(PredictionSource& source, std::uint64_t handle,
                                                   const ObservedContextRowRefs* rows, std::string_view prefix,
                                                   const PrefixRangeRef& range,
                                                   std::optional<std::string_view> context,
                                                   const CancelFlag* cancel) {
  const PrefixGroup& group = *range->group;
  StateProjection p;
  p.base_weight = ScaledInterval::one();
  p.range_base_count = range->remaining;
  p.range_largest_group = group.largest;
  if (rows != nullptr) {
    const auto index = observed_words::require_static_index(source);
    if (!index) return std::unexpected(index.error());
    // The second row's sums are looked up while the first row's are worked out.
    if (*rows->trigram) source.row_range_sums.prefetch(rows->trigram->get(), range.get());
    bool first = true;
    for (const ObservedRowRef* row : {rows->bigram, rows->trigram}) {
      if (!*row) continue;
      if (auto applied = apply_row(source, **index, *row, prefix, range, p, first, cancel); !applied) {
        return std::unexpected(applied.error());
      }
      first = false;
    }
  }

  const auto record = evidence_record(source, handle);
  if (!record) return std::unexpected(record.error());
  if (auto applied = apply_evidence(source, **record, prefix, context, p, cancel); !applied) {
    return std::unexpected(applied.error());
  }
  return p;
}

}  // namespace

PredictionResult<const PrefixRangeRef*> PositionRange::get() {
  if (range_ == nullptr) {
    const auto range = wordless_ ? find_wordless_prefix_range(source_, prefix_, context_, cancel_)
                                 : find_prefix_range(source_, prefix_, context_, cancel_);
    if (!range) return std::unexpected(range.error());
    range_ = *range;
  }
  return range_;
}

PredictionResult<StateProjection> PrefixProjector::project(const LatticeState& state) try {
  if (is_cancelled(cancel_)) return prediction_fail("cancelled");
  if (auto checked = check_state_tokens(source_, state); !checked) return std::unexpected(checked.error());
  if (shared_) return *shared_;
  const auto range = range_.get();
  if (!range) return std::unexpected(range.error());
  // Without rows the state enters only through its tokens' checks.
  if ((**range)->group->lo >= (**range)->group->hi) {
    auto p = project_in_range(source_, handle_, nullptr, range_.prefix(), **range, range_.context(), cancel_);
    if (p) shared_ = *p;
    return p;
  }
  if (auto index = observed_words::require_static_index(source_); !index) return std::unexpected(index.error());
  // The tokens are checked above.
  const auto rows = checked_observed_rows(source_, state.previous, state.last, cancel_);
  if (!rows) return std::unexpected(rows.error());
  const RowsKey key{rows->bigram->get(), rows->trigram->get()};
  for (std::size_t i = 0; i < projected_count_; ++i) {
    if (projected_.entries[i].rows == key) return projected_.entries[i].projection;
  }
  auto p = project_in_range(source_, handle_, &*rows, range_.prefix(), **range, range_.context(), cancel_);
  if (p && projected_count_ < projected_.entries.size()) projected_.entries[projected_count_++] = {key, *p};
  return p;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<StateProjection> project_state_prefix(PredictionSource& source, std::uint64_t handle,
                                                       const LatticeState& state, std::string_view prefix,
                                                       std::optional<std::string_view> context,
                                                       const CancelFlag* cancel) {
  return PrefixProjector(source, handle, prefix, context, cancel).project(state);
}

}  // namespace tavn
