// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <new>
#include <span>
#include <utility>

#include "char_count_seek.h"
#include "observed_words.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/shared_row_groups.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"

namespace tavn {

namespace {

PredictionResult<void> multiply_into(ScaledInterval& value, const ScaledInterval& factor, const CancelFlag* cancel) {
  auto product = interval_mul_cancellable(value, factor, cancel);
  if (!product) return std::unexpected(std::move(product.error()));
  value = *product;
  return {};
}

PredictionResult<void> add_into(ScaledInterval& value, const ScaledInterval& addend, const CancelFlag* cancel) {
  auto sum = interval_add_cancellable(value, addend, cancel);
  if (!sum) return std::unexpected(std::move(sum.error()));
  value = *sum;
  return {};
}

// A projection on its way, whose list may still be the first row's coefficients read where
// the source keeps them: the step that next changes the list copies them (a scale copies and
// scales in one pass), so the thousands of characters of a common word's row are walked once.
struct BuildingProjection {
  CharacterProjection p;
  std::span<const CharMass> lent;       // empty: the list is p's own
  std::shared_ptr<const void> holder;   // keeps the lent list in place
  bool lent_clean = false;              // the lent coefficients were found clean when kept
  KeptUpperEnds lent_ends;              // the lent list's, when kept with it
  // p's own list is known to be clean: each entry well-formed and none zero.
  bool own_clean = false;
  // Only a projection that may lend its list leaves a scale of the lent list untaken.
  bool lending = false;
  std::optional<ScaledLentList> scaled;  // the lent list's scale not yet taken, and what it adds
};

void take_lent(BuildingProjection& b) {
  if (b.lent.empty()) return;
  std::get<CharMassList>(b.p.coefficients.value).assign(b.lent.begin(), b.lent.end());
  b.lent = {};
  b.holder = nullptr;
  b.lent_ends = {};
}

// The lent list scaled into p's own list, in one pass.
PredictionResult<void> scale_lent(BuildingProjection& b, const ScaledInterval& factor, const CancelFlag* cancel) {
  CharacterProjection& p = b.p;
  // The product the list's own scale takes, entry by entry. Clean coefficients are each
  // well-formed, so with a well-formed factor the product's common path needs no check of its
  // operands; a product off it is taken whole by the general form.
  CharMassList& list = std::get<CharMassList>(p.coefficients.value);
  list.reserve(b.lent.size());
  // A copy the list's writes cannot alias, so that it stays in registers.
  const ScaledInterval f = factor;
  const bool checked = b.lent_clean && scaled_fast::well_formed(f);
  bool clean = true;
  for (const CharMass& entry : b.lent) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    ScaledInterval product;
    if (checked && (scaled_fast::product(f.lo, entry.mass.lo, false, product.lo) &
                    scaled_fast::product(f.hi, entry.mass.hi, true, product.hi))) [[likely]] {
      // The common path's product of well-formed operands is well-formed.
      clean = clean & !product.is_zero();
    } else {
      auto general = interval_mul_cancellable(f, entry.mass, cancel);
      if (!general) return std::unexpected(std::move(general.error()));
      product = *general;
      clean = clean & scaled_fast::well_formed(product) & !product.is_zero();
    }
    list.push_back(CharMass{entry.ch, product});
  }
  // The last product's second test.
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  b.own_clean = clean;
  b.lent = {};
  b.holder = nullptr;
  b.lent_ends = {};
  return {};
}

// Exponents this far inside the range leave every product and sum of two of them in it.
constexpr std::int64_t kRoomyExponent = std::int64_t{1} << 32;

bool roomy(const ExponentExtremes& extremes) {
  return extremes.lowest > -kRoomyExponent && extremes.highest < kRoomyExponent;
}

bool roomy(const ScaledInterval& x) {
  return x.lo.exponent > -kRoomyExponent && x.lo.exponent < kRoomyExponent && x.hi.exponent > -kRoomyExponent &&
         x.hi.exponent < kRoomyExponent;
}

// Whether the lent list's scale can wait: the pass would find every product on its common path
// and clean (clean entries, a well-formed factor above zero, exponents with room), so taking it
// later gives the same list and cannot fail where the pass would not have.
bool scale_can_wait(const BuildingProjection& b, const ScaledInterval& factor) {
  return b.lending && !b.scaled && b.lent_clean && !b.lent_ends.ends.empty() && roomy(b.lent_ends.extremes) &&
         scaled_fast::well_formed(factor) && !factor.is_zero() && roomy(factor);
}

// Takes a scale left waiting, and adds what was added to it, as the steps would have when they came.
PredictionResult<void> settle_scale(BuildingProjection& b, const CancelFlag* cancel);

// A row's scale may wait on the lent list (may_wait); one that entries are then added to may not.
PredictionResult<void> scale_projection(BuildingProjection& b, const ScaledInterval& factor, bool may_wait,
                                        const CancelFlag* cancel) {
  CharacterProjection& p = b.p;
  if (auto scaled = multiply_into(p.base_weight, factor, cancel); !scaled) return scaled;
  if (auto scaled = multiply_into(p.observed, factor, cancel); !scaled) return scaled;
  if (may_wait && scale_can_wait(b, factor)) {
    b.scaled = ScaledLentList{factor};
    b.own_clean = true;  // what the pass would find
    return {};
  }
  if (auto settled = settle_scale(b, cancel); !settled) return settled;
  if (b.lent.empty()) {
    b.own_clean = false;
    return char_masses_scale(p.coefficients, factor, cancel);
  }
  return scale_lent(b, factor, cancel);
}

const RequestedCharMass* requested_of(const CharMasses& masses) {
  return std::get_if<RequestedCharMass>(&masses.value);
}

struct GroupCoefficients {
  CharMassList own;
  std::uint64_t sum = 0;
};

// count / full mass for every group, and the counts' sum.
PredictionResult<GroupCoefficients> group_coefficients(const ObservedRow& row, const CharCounts& groups,
                                                       const CharCounts* known,
                                                       std::span<const CharMass> known_coefficients,
                                                       const CancelFlag* cancel) {
  GroupCoefficients out;
  out.own.reserve(groups.size());
  std::size_t k = 0;
  for (const auto& [ch, count] : groups) {
    if (count > ~std::uint64_t{0} - out.sum) return prediction_fail("projected coefficient sum overflow");
    out.sum += count;
    // A group that a filter left as it was has the coefficient already worked out.
    if (known != nullptr) {
      while (k < known->size() && (*known)[k].first < ch) ++k;
      if (k < known->size() && (*known)[k].first == ch && (*known)[k].second == count) {
        out.own.push_back(known_coefficients[k]);
        continue;
      }
    }
    const auto mass = integer_ratio_cancellable(count, row.full_mass, cancel);
    if (!mass) return std::unexpected(mass.error());
    out.own.push_back(CharMass{ch, *mass});
  }
  return out;
}

// Coefficients the index keeps for a lexicon row after the empty prefix, read where it keeps them
// while the request holds the index.
PredictionSource::RowCoefficients index_coefficients(const PredictionSource& source,
                                                     std::shared_ptr<const CharCounts> groups, const ObservedRow& row,
                                                     const SharedRowGroups::KeptRoot& kept) {
  return PredictionSource::RowCoefficients{std::move(groups), row.full_mass,     source.static_index,
                                           kept.coefficients, kept.totals.sum, kept.clean,
                                           kept.upper_ends};
}

// Coefficients the request made itself, in a list of their own that a reader may go on holding;
// clean is found here, as the index finds it of those it keeps. Their upper ends are not kept:
// a request reads most of its own lists too few times to repay them.
PredictionSource::RowCoefficients own_coefficients(const std::shared_ptr<const CharCounts>& groups,
                                                   const ObservedRow& row, GroupCoefficients&& made) {
  auto list = std::make_shared<const CharMassList>(std::move(made.own));
  const std::span<const CharMass> entries(*list);
  return PredictionSource::RowCoefficients{groups, row.full_mass, std::move(list), entries, made.sum,
                                           coefficients_clean(entries)};
}

PredictionResult<PredictionSource::RowCoefficients> made_coefficients(const ObservedRow& row,
                                                                      const std::shared_ptr<const CharCounts>& groups,
                                                                      const CancelFlag* cancel) {
  auto made = group_coefficients(row, *groups, nullptr, {}, cancel);
  if (!made) return std::unexpected(made.error());
  return own_coefficients(groups, row, std::move(*made));
}

// The coefficients of a row's own groups after a prefix, kept in the source: every state that
// reaches the row asks for them again, and a filtered copy of the groups shares most of them.
// A lexicon row's groups after the empty prefix are the same for every request: the index keeps
// their coefficients next to them.
PredictionResult<PredictionSource::RowCoefficients> root_coefficients(PredictionSource& source, const ObservedRow& row,
                                                                      const std::shared_ptr<const CharCounts>& groups,
                                                                      const CancelFlag* cancel) {
  const SharedRowGroups& shared = source.static_index->root_row_groups;
  if (const auto kept = shared.find_root(row.entries, row.full_mass)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return index_coefficients(source, groups, row, *kept);
  }
  auto made = group_coefficients(row, *groups, nullptr, {}, cancel);
  if (!made) return std::unexpected(made.error());
  shared.keep_coefficients(row.entries, row.full_mass, made->own);
  return own_coefficients(groups, row, std::move(*made));
}

PredictionResult<const PredictionSource::RowCoefficients*> kept_coefficients(
    PredictionSource& source, const ObservedRow& row, std::string_view prefix,
    const std::shared_ptr<const CharCounts>& groups, const CancelFlag* cancel) {
  const auto kept = source.row_coefficients.find(groups.get());
  if (kept != source.row_coefficients.end() && kept->second.full_mass == row.full_mass) return &kept->second;
  const bool root = prefix.empty() && source.static_index &&
                    observed_words::holds_root_groups(source, *source.static_index, row.entries, *groups);
  auto made = root ? root_coefficients(source, row, groups, cancel) : made_coefficients(row, groups, cancel);
  if (!made) return std::unexpected(made.error());
  return &source.row_coefficients.insert_or_assign(groups.get(), std::move(*made)).first->second;
}

// Adds kept coefficients to a list that holds every one of their characters already, in place:
// each sum is the one the merge forms, and clean is kept only while every sum is well-formed and
// not zero. False, with the list as it was, when one is missing.
PredictionResult<bool> add_in_place(CharMasses& masses, std::span<const CharMass> coefficients, bool& clean,
                                    const CancelFlag* cancel) {
  auto* list = std::get_if<CharMassList>(&masses.value);
  if (list == nullptr || list->empty() || coefficients.empty()) return false;
  auto find = [list](CharMassList::iterator from, std::uint32_t ch) {
    return std::lower_bound(from, list->end(), ch, [](const CharMass& kept, std::uint32_t c) { return kept.ch < c; });
  };
  // Every character is looked for before any sum is formed.
  auto at = list->begin();
  for (const CharMass& entry : coefficients) {
    at = find(at, entry.ch);
    if (at == list->end() || at->ch != entry.ch) return false;
  }
  at = list->begin();
  for (const CharMass& entry : coefficients) {
    at = find(at, entry.ch);
    if (auto added = add_into(at->mass, entry.mass, cancel); !added) {
      list->clear();
      return std::unexpected(added.error());
    }
    clean = clean & scaled_fast::well_formed(at->mass) & !at->mass.is_zero();
  }
  return true;
}

PredictionResult<void> add_coefficients(CharacterProjection& p, const ObservedRow& row, CharMassList&& coefficients,
                                        std::uint64_t sum, const CancelFlag* cancel) {
  if (auto merged = char_masses_merge(p.coefficients, std::move(coefficients), cancel); !merged) return merged;
  const auto share = integer_ratio_cancellable(sum, row.full_mass, cancel);
  if (!share) return std::unexpected(share.error());
  return add_into(p.observed, *share, cancel);
}

// What add_coefficients does to a list still empty, with the coefficients lent instead of copied.
PredictionResult<void> lend_coefficients(BuildingProjection& b, const ObservedRow& row,
                                         const PredictionSource::RowCoefficients& kept, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const std::uint64_t sum = kept.sum;
  b.lent = kept.coefficients();
  b.holder = kept.holder;
  b.lent_clean = kept.clean;
  b.lent_ends = kept.upper_ends;
  const auto share = integer_ratio_cancellable(sum, row.full_mass, cancel);
  if (!share) return std::unexpected(share.error());
  return add_into(b.p.observed, *share, cancel);
}

bool holds_nothing_yet(const BuildingProjection& b) {
  const auto* list = std::get_if<CharMassList>(&b.p.coefficients.value);
  return b.lent.empty() && list != nullptr && list->empty();
}

PredictionResult<void> settle_scale(BuildingProjection& b, const CancelFlag* cancel) {
  if (!b.scaled) return {};
  const ScaledLentList scaled = std::move(*b.scaled);
  b.scaled.reset();
  if (auto copied = scale_lent(b, scaled.factor, cancel); !copied) return copied;
  if (scaled.added.empty()) return {};
  bool clean = b.own_clean;
  const auto in_place = add_in_place(b.p.coefficients, scaled.added, clean, cancel);
  if (!in_place) return std::unexpected(in_place.error());
  if (*in_place) {
    b.own_clean = clean;
    return {};
  }
  b.own_clean = false;
  return char_masses_merge(b.p.coefficients, CharMassList(scaled.added.begin(), scaled.added.end()), cancel);
}

// The waiting scale taken before other entries are merged in: the list is then no longer known
// clean, as after any merge.
PredictionResult<void> settle_before_merge(BuildingProjection& b, const CancelFlag* cancel) {
  if (!b.scaled) return {};
  if (auto settled = settle_scale(b, cancel); !settled) return settled;
  b.own_clean = false;
  return {};
}

// Whether kept coefficients can be added to a scale that waits: clean, with their upper ends kept
// and exponents with room, so that the sums could not have failed either.
bool can_add_to_waiting_scale(const BuildingProjection& b, const PredictionSource::RowCoefficients& kept) {
  return b.scaled && b.scaled->added.empty() && kept.clean && !kept.coefficients().empty() &&
         !kept.upper_ends.ends.empty() && roomy(kept.upper_ends.extremes);
}

// A row's kept coefficients added whole: lent to a list still empty, added to a scale that waits,
// added in place to a list that holds each of their characters, else merged in. clean tells
// whether the list is known clean.
PredictionResult<void> add_kept_coefficients(BuildingProjection& b, const ObservedRow& row,
                                             const PredictionSource::RowCoefficients& kept, bool clean,
                                             const CancelFlag* cancel) {
  const std::span<const CharMass> coefficients = kept.coefficients();
  if (holds_nothing_yet(b)) return lend_coefficients(b, row, kept, cancel);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (can_add_to_waiting_scale(b, kept)) {
    b.scaled->added = coefficients;
    b.scaled->added_holder = kept.holder;
    b.scaled->added_ends = kept.upper_ends;
    return add_coefficients(b.p, row, {}, kept.sum, cancel);
  }
  if (auto settled = settle_before_merge(b, cancel); !settled) return settled;
  const auto in_place = add_in_place(b.p.coefficients, coefficients, clean, cancel);
  if (!in_place) return std::unexpected(in_place.error());
  if (*in_place) {
    b.own_clean = clean;
    return add_coefficients(b.p, row, {}, kept.sum, cancel);
  }
  return add_coefficients(b.p, row, CharMassList(coefficients.begin(), coefficients.end()), kept.sum, cancel);
}

// A lexicon row after the empty prefix over the whole vocabulary, nothing filtered, whose groups
// and coefficients the index keeps: the coefficients are those the row's groups would be found
// to have, read without a copy of the groups for the request.
std::optional<PredictionSource::RowCoefficients> kept_root_coefficients(const PredictionSource& source,
                                                                        const ObservedRow& row,
                                                                        std::string_view prefix,
                                                                        const PrefixRange& range) {
  const StaticIndex* index = source.static_index.get();
  if (!prefix.empty() || !range.filtered.empty() || index == nullptr ||
      range.group.get() != index->root_group.get() || !observed_words::lies_in_lexicon(source, row.entries)) {
    return std::nullopt;
  }
  const auto kept = index->root_row_groups.find_root(row.entries, row.full_mass);
  if (!kept) return std::nullopt;
  return index_coefficients(source, nullptr, row, *kept);
}

PredictionResult<void> apply_row(PredictionSource& source, const ObservedRow& row, std::string_view prefix,
                                 const PrefixRange& range, BuildingProjection& b, const CancelFlag* cancel) {
  CharacterProjection& p = b.p;
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const auto factor = integer_ratio_cancellable(row.backoff_mass, row.full_mass, cancel);
  if (!factor) return std::unexpected(factor.error());
  // The scale takes up a lent list: nothing below reads it.
  if (auto scaled = scale_projection(b, *factor, true, cancel); !scaled) return scaled;
  // Only the steps below that leave the list as it is, or add in place, keep it known clean.
  bool clean = b.own_clean;
  b.own_clean = false;

  // A row that names no word of a longer prefix adds no character and no mass; no empty groups
  // are built and kept for it (their first step, the cancel test, still comes first).
  if (!prefix.empty() && range.filtered.empty() && !row.group_memo.contains(prefix) &&
      !observed_words::has_entry_in(row.entries, range.group->lo, range.group->hi)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    b.own_clean = clean;
    return add_coefficients(p, row, {}, 0, cancel);
  }
  const RequestedCharMass* requested = requested_of(p.coefficients);
  if (!requested) {
    if (const auto root = kept_root_coefficients(source, row, prefix, range)) {
      // The groups' first step.
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      return add_kept_coefficients(b, row, *root, clean, cancel);
    }
  }
  const auto groups = sparse_row_groups(source, row, prefix, range, cancel);
  if (!groups) return std::unexpected(groups.error());
  const auto memo = row.group_memo.find(prefix);
  if (!requested && memo != row.group_memo.end()) {
    const auto kept = kept_coefficients(source, row, prefix, memo->second, cancel);
    if (!kept) return std::unexpected(kept.error());
    if (memo->second == *groups) return add_kept_coefficients(b, row, **kept, clean, cancel);
    if (auto settled = settle_before_merge(b, cancel); !settled) return settled;
    auto filtered = group_coefficients(row, **groups, (*kept)->groups.get(), (*kept)->coefficients(), cancel);
    if (!filtered) return std::unexpected(filtered.error());
    return add_coefficients(p, row, std::move(filtered->own), filtered->sum, cancel);
  }
  if (auto settled = settle_before_merge(b, cancel); !settled) return settled;
  std::uint64_t sum = 0;
  CharMassList entries;
  for (const auto& [ch, count] : **groups) {
    if (count > ~std::uint64_t{0} - sum) return prediction_fail("projected coefficient sum overflow");
    sum += count;
    // A requested character needs no interval for the others.
    if (requested && requested->ch != ch) continue;
    const auto mass = integer_ratio_cancellable(count, row.full_mass, cancel);
    if (!mass) return std::unexpected(mass.error());
    entries.push_back(CharMass{ch, *mass});
  }
  return add_coefficients(p, row, std::move(entries), sum, cancel);
}

PredictionResult<void> apply_evidence(PredictionSource& source, const EvidenceRecord& record,
                                      std::string_view prefix, std::optional<std::string_view> context,
                                      BuildingProjection& b, const CancelFlag* cancel) {
  if (evidence_is_trivial(record)) return {};
  ExactBitBudget budget;
  const auto share = evidence_ngram_share_interval(record, budget, cancel);
  if (!share) return std::unexpected(share.error());
  if (auto scaled = scale_projection(b, *share, false, cancel); !scaled) return scaled;
  b.own_clean = false;
  CharacterProjection& p = b.p;
  for (const auto& [token, count] : record.tokens) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto ch = projected_evidence_character(source, token, prefix, context, cancel);
    if (!ch) return std::unexpected(ch.error());
    if (!*ch) continue;
    const auto coefficient = evidence_coefficient_interval(record, token, budget, cancel);
    if (!coefficient) return std::unexpected(coefficient.error());
    if (auto added = add_into(p.observed, *coefficient, cancel); !added) return added;
    if (auto added = char_masses_add(p.coefficients, **ch, *coefficient, cancel); !added) return added;
  }
  return {};
}

// The projection onto the prefix of the range given; the state's tokens have been checked.
PredictionResult<CharacterProjection> project_in_range(PredictionSource& source, std::uint64_t handle,
                                                       const LatticeState& state, std::string_view prefix,
                                                       PrefixRangeRef range, std::optional<std::string_view> context,
                                                       const CancelFlag* cancel,
                                                       std::optional<std::uint32_t> requested, bool lending) {
  BuildingProjection b;
  b.lending = lending && !requested;
  CharacterProjection& p = b.p;
  p.coefficients = requested ? CharMasses::requested(*requested) : CharMasses::listed();
  p.range = std::move(range);
  if (p.range->group->lo < p.range->group->hi) {
    // The state's tokens were checked above.
    const auto rows = checked_observed_rows(source, state.previous, state.last, cancel);
    if (!rows) return std::unexpected(rows.error());
    for (const ObservedRowRef* row : {rows->bigram, rows->trigram}) {
      if (!*row) continue;
      if (auto applied = apply_row(source, **row, prefix, *p.range, b, cancel); !applied) {
        return std::unexpected(applied.error());
      }
    }
  }

  const auto record = evidence_record(source, handle);
  if (!record) return std::unexpected(record.error());
  if (auto applied = apply_evidence(source, **record, prefix, context, b, cancel); !applied) {
    return std::unexpected(applied.error());
  }
  if (b.scaled) {
    // Lent with its scale still waiting: every value is clean, as the pass would have found.
    p.lent = b.lent;
    p.lent_holder = std::move(b.holder);
    p.lent_ends = b.lent_ends;
    p.scaled = std::move(b.scaled);
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    source.stats.projected_entries.add(union_size(p.lent, p.scaled->added));
    return std::move(b.p);
  }
  // A list that is still the kept coefficients, all of them checked and none zero, or an own list
  // known to be so, would pass the checks and lose nothing; the cancel test below stands for the
  // checks' own.
  const bool checked = b.lent.empty() ? b.own_clean : b.lent_clean;
  // A kept list never changes, and the holder keeps it in place for the caller.
  if (lending && checked) {
    p.lent = b.lent;
    p.lent_holder = std::move(b.holder);
    p.lent_ends = b.lent_ends;
  } else {
    take_lent(b);
  }
  if (!checked) {
    if (auto dropped = char_masses_drop_zero(p.coefficients, cancel); !dropped) return std::unexpected(dropped.error());
  }
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  std::uint64_t entries = p.lent.size();
  if (p.lent.empty()) {
    const auto counted = char_masses_count(p.coefficients);
    if (!counted) return std::unexpected(counted.error());
    entries = *counted;
  }
  source.stats.projected_entries.add(entries);
  return std::move(b.p);
}

PredictionResult<CharacterProjection> project(PredictionSource& source, std::uint64_t handle,
                                              const LatticeState& state, std::string_view prefix,
                                              std::optional<std::string_view> context, const CancelFlag* cancel,
                                              std::optional<std::uint32_t> requested) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.projections.add();
  if (auto checked = check_state_tokens(source, state); !checked) return std::unexpected(checked.error());
  auto range = lookup_prefix_range(source, prefix, context, cancel);
  if (!range) return std::unexpected(range.error());
  return project_in_range(source, handle, state, prefix, std::move(*range), context, cancel, requested, false);
}

// The range's base count for a character less its excluded count, for characters asked in
// ascending order: both tables are walked once instead of searched per character.
class RemainderWalk {
 public:
  explicit RemainderWalk(const PrefixRange& range)
      : groups_(range.group->groups), group_(groups_.begin()), excluded_(range.excluded.begin()),
        excluded_end_(range.excluded.end()) {}

  PredictionResult<std::uint64_t> at(char32_t ch) {
    group_ = seek_char_count(group_, groups_.end(), ch);
    while (excluded_ != excluded_end_ && excluded_->first < ch) ++excluded_;
    const std::uint64_t base = holds(ch) ? group_->second : 0;
    const std::uint64_t taken = excluded_ != excluded_end_ && excluded_->first == ch ? excluded_->second : 0;
    if (taken > base) {
      return std::unexpected(prediction_status_with(PredictionCategory::Failed, "validated integer filter subtraction"));
    }
    return base - taken;
  }

  // The position of the character last asked in the range's groups, when they hold it.
  std::optional<std::size_t> group_index(char32_t ch) const {
    if (!holds(ch)) return std::nullopt;
    return static_cast<std::size_t>(group_ - groups_.begin());
  }

 private:
  bool holds(char32_t ch) const { return group_ != groups_.end() && group_->first == ch; }

  const CharCounts& groups_;
  CharCounts::const_iterator group_;
  FilteredFrequencies::const_iterator excluded_, excluded_end_;
};

// remainder / V of a range's characters, kept per group: the same ranges come back for every
// state and every node that reaches their prefix.
class BaseShares {
 public:
  BaseShares(PredictionSource::RangeShares* kept, std::uint64_t total) : kept_(kept), total_(total) {}

  PredictionResult<ScaledInterval> at(std::optional<std::size_t> group, std::uint64_t remainder,
                                      const CancelFlag* cancel) {
    if (kept_ == nullptr || !group) return integer_ratio_cancellable(remainder, total_, cancel);
    std::optional<ScaledInterval>& share = kept_->shares[*group];
    if (!share) {
      auto ratio = integer_ratio_cancellable(remainder, total_, cancel);
      if (!ratio) return ratio;
      share = *ratio;
    }
    return *share;
  }

 private:
  PredictionSource::RangeShares* kept_;
  std::uint64_t total_;
};


PredictionResult<void> add_base_tracked(CharMassList& list, const PrefixRange& range, const ScaledInterval& weight,
                                        BaseShares& shares, const CancelFlag* cancel) {
  // The filtered characters are tracked even when the accumulator never saw them.
  for (const auto& [ch, count] : range.excluded) {
    const auto at = std::lower_bound(list.begin(), list.end(), ch,
                                     [](const CharMass& entry, char32_t c) { return entry.ch < c; });
    if (at == list.end() || at->ch != ch) list.insert(at, CharMass{ch, ScaledInterval::zero()});
  }
  RemainderWalk remainders(range);
  for (CharMass& entry : list) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto remainder = remainders.at(entry.ch);
    if (!remainder) return std::unexpected(remainder.error());
    const auto share = shares.at(remainders.group_index(entry.ch), *remainder, cancel);
    if (!share) return std::unexpected(share.error());
    if (auto added = interval_add_product_cancellable(entry.mass, weight, *share, cancel); !added) return added;
  }
  return {};
}

PredictionResult<void> add_base_all(CharMasses& masses, const PrefixRange& range, const ScaledInterval& weight,
                                    BaseShares& shares, const CancelFlag* cancel) {
  CharMassList entries;
  entries.reserve(range.group->groups.size());
  RemainderWalk remainders(range);
  for (std::size_t i = 0; i < range.group->groups.size(); ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const char32_t ch = range.group->groups[i].first;
    const auto remainder = remainders.at(ch);
    if (!remainder) return std::unexpected(remainder.error());
    if (*remainder == 0) continue;
    const auto share = shares.at(i, *remainder, cancel);
    if (!share) return std::unexpected(share.error());
    const auto addend = interval_mul_cancellable(weight, *share, cancel);
    if (!addend) return std::unexpected(addend.error());
    entries.push_back(CharMass{ch, *addend});
  }
  return char_masses_merge(masses, std::move(entries), cancel);
}

PredictionResult<void> add_base(const EngineView& view, CharMasses& masses, const PrefixRange& range,
                                const ScaledInterval& weight, bool tracked_only,
                                PredictionSource::RangeShares* kept, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const std::uint64_t total = view.engine->lexicon.total_count;
  if (total == 0) return prediction_fail("numerically_unproven: denominator lower bound is zero");
  BaseShares shares(kept, total);
  if (auto* requested = std::get_if<RequestedCharMass>(&masses.value)) {
    RemainderWalk walk(range);
    const auto remainder = walk.at(requested->ch);
    if (!remainder) return std::unexpected(remainder.error());
    if (!tracked_only && *remainder == 0) return {};
    const auto share = shares.at(walk.group_index(requested->ch), *remainder, cancel);
    if (!share) return std::unexpected(share.error());
    return interval_add_product_cancellable(requested->mass, weight, *share, cancel);
  }
  if (tracked_only) return add_base_tracked(std::get<CharMassList>(masses.value), range, weight, shares, cancel);
  return add_base_all(masses, range, weight, shares, cancel);
}

// The shares kept for the range, made on its first use; the entry holds the range so that its
// address names it for as long as the source lives.
PredictionSource::RangeShares& kept_shares(PredictionSource& source, const PrefixRangeRef& range) {
  auto [at, added] = source.range_shares.try_emplace(range.get());
  if (added) {
    at->second.range = range;
    at->second.shares.resize(range->group->groups.size());
  }
  return at->second;
}

}  // namespace

PredictionResult<CharacterProjection> project_state_characters(PredictionSource& source, std::uint64_t handle,
                                                               const LatticeState& state, std::string_view prefix,
                                                               std::optional<std::string_view> context,
                                                               const CancelFlag* cancel,
                                                               std::optional<std::uint32_t> requested) {
  try {
    return project(source, handle, state, prefix, context, cancel, requested);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

PredictionResult<CharacterProjection> CharacterProjector::project_lending(const LatticeState& state) try {
  if (is_cancelled(cancel_)) return prediction_fail("cancelled");
  source_.stats.projections.add();
  if (auto checked = check_state_tokens(source_, state); !checked) return std::unexpected(checked.error());
  const auto range = range_.get();
  if (!range) return std::unexpected(range.error());
  return project_in_range(source_, handle_, state, range_.prefix(), **range, range_.context(), cancel_, std::nullopt,
                          true);
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<CharacterProjection> project_state_characters_lending(PredictionSource& source, std::uint64_t handle,
                                                                       const LatticeState& state,
                                                                       std::string_view prefix,
                                                                       std::optional<std::string_view> context,
                                                                       const CancelFlag* cancel) {
  return CharacterProjector(source, handle, prefix, context, cancel).project_lending(state);
}

PredictionResult<void> add_base_character_masses(const EngineView& view, CharMasses& masses, const PrefixRange& range,
                                                 const ScaledInterval& weight, bool tracked_only,
                                                 const CancelFlag* cancel) {
  try {
    return add_base(view, masses, range, weight, tracked_only, nullptr, cancel);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

PredictionResult<void> add_base_character_masses(PredictionSource& source, CharMasses& masses,
                                                 const PrefixRangeRef& range, const ScaledInterval& weight,
                                                 bool tracked_only, const CancelFlag* cancel) {
  try {
    return add_base(source.view, masses, *range, weight, tracked_only, &kept_shares(source, range), cancel);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

PredictionResult<std::map<char32_t, ScaledInterval>> project_prefix_characters(PredictionSource& source,
                                                                               std::uint64_t handle,
                                                                               const LatticeState& state,
                                                                               std::string_view prefix,
                                                                               const CancelFlag* cancel) try {
  source.stats.probe_calls.add();
  auto projection = project_state_characters(source, handle, state, prefix, std::nullopt, cancel);
  if (!projection) return std::unexpected(projection.error());
  if (auto checked = check_scaled_interval(projection->base_weight); !checked) return std::unexpected(checked.error());
  if (!projection->base_weight.hi.is_zero()) {
    auto added = add_base_character_masses(source, projection->coefficients, projection->range,
                                           projection->base_weight, false, cancel);
    if (!added) return std::unexpected(added.error());
  }
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  std::map<char32_t, ScaledInterval> masses;
  for (const CharMass& entry : std::get<CharMassList>(projection->coefficients.value)) {
    masses.emplace_hint(masses.end(), entry.ch, entry.mass);
  }
  source.stats.probe_results.add();
  source.stats.probe_characters.add(masses.size());
  source.stats.probe_bytes.add(masses.size() * sizeof(CharMass));
  return masses;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
