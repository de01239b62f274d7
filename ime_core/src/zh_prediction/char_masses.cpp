// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/char_masses.h"

#include <algorithm>
#include <new>

namespace tavn {

namespace {

// The target is overwritten only after the sum succeeds, so a failed or cancelled addition leaves
// its old value in place.
PredictionResult<void> add_into(ScaledInterval& target, const ScaledInterval& mass, const CancelFlag* cancel) {
  auto sum = interval_add_cancellable(target, mass, cancel);
  if (!sum) return std::unexpected(std::move(sum.error()));
  target = *sum;
  return {};
}

// Keeps the list strictly ascending by character with one entry for each, which the binary search
// here and the walks in merge_lists and union_size depend on. A character already present has its
// mass added to, not a second entry made.
PredictionResult<void> add_to_list(CharMassList& list, std::uint32_t ch, const ScaledInterval& mass,
                                   const CancelFlag* cancel) {
  // A request that outgrows memory ends with a status, not the service; the vector keeps its
  // entries when growing it fails.
  try {
    // Characters arriving in ascending order take this branch and need no search. With 5 and 9
    // listed, 12 is appended here, while 7 goes on to the search, which stops at 9 and inserts
    // before it.
    if (list.empty() || list.back().ch < ch) {
      list.push_back({ch, mass});
      return {};
    }
    const auto at = std::lower_bound(list.begin(), list.end(), ch,
                                     [](const CharMass& entry, std::uint32_t key) { return entry.ch < key; });
    if (at != list.end() && at->ch == ch) return add_into(at->mass, mass, cancel);
    list.insert(at, {ch, mass});
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
  return {};
}

// The merge of entries, each multiplied by factor first when one is given; a product is formed
// where it is used.
PredictionResult<void> merge_lists(CharMassList& list, CharMassList&& entries, const ScaledInterval* factor,
                                   const CancelFlag* cancel) {
  // A failure empties the target list, even though the merge is built aside, so after an error the
  // caller has neither the old masses nor a partial result.
  auto fail = [&list](std::unexpected<PredictionStatus> failure) -> PredictionResult<void> {
    list.clear();
    return failure;
  };
  // Reserved whole up front, so the pushes below never allocate.
  CharMassList merged;
  try {
    merged.reserve(list.size() + entries.size());
  } catch (const std::bad_alloc&) {
    return fail(std::unexpected(resource_allocation_failed()));
  }
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < list.size() || j < entries.size()) {
    if (is_cancelled(cancel)) return fail(prediction_fail("cancelled"));
    // Past this branch entries[j] exists, because exhausted entries are handled here; the code
    // below reads it without another bounds test.
    if (j == entries.size() || (i < list.size() && list[i].ch < entries[j].ch)) {
      merged.push_back(list[i++]);
      continue;
    }
    const bool shared = i < list.size() && entries[j].ch == list[i].ch;
    PredictionResult<void> done;
    // A shared character starts from the list's mass and a new one from zero, so the cases below
    // only have to bring in the entry's side.
    CharMass out{entries[j].ch, shared ? list[i].mass : ScaledInterval::zero()};
    if (factor == nullptr && shared) {
      done = add_into(out.mass, entries[j].mass, cancel);
    } else if (factor == nullptr) {
      out.mass = entries[j].mass;
    } else if (shared) {
      done = interval_add_product_cancellable(out.mass, *factor, entries[j].mass, cancel);
    } else if (auto product = interval_mul_cancellable(*factor, entries[j].mass, cancel)) {
      out.mass = *product;
    } else {
      done = std::unexpected(std::move(product.error()));
    }
    if (!done) return fail(std::unexpected(std::move(done.error())));
    merged.push_back(out);
    // The entry is used up each time, the list's element only when both held the character.
    // Merging 7 and 9 into 3 and 7 copies 3, combines the two 7s, then takes 9 alone.
    if (shared) ++i;
    ++j;
  }
  list = std::move(merged);
  entries.clear();
  return {};
}

}  // namespace

// A zero endpoint counts as exponent 0 for lowest and highest, whatever exponent it stores, while
// largest_upper reads the stored exponent of the upper endpoint even when that endpoint is zero.
ExponentExtremes exponent_extremes(std::span<const CharMass> list) {
  ExponentExtremes extremes;
  for (const CharMass& value : list) {
    const std::int64_t lo = value.mass.lo.is_zero() ? 0 : value.mass.lo.exponent;
    const std::int64_t hi = value.mass.hi.is_zero() ? 0 : value.mass.hi.exponent;
    extremes.lowest = std::min(extremes.lowest, std::min(lo, hi));
    extremes.highest = std::max(extremes.highest, std::max(lo, hi));
    extremes.largest_upper = std::max(extremes.largest_upper, value.mass.hi.exponent);
  }
  return extremes;
}

// The caller provides out with room for at least list.size() elements. The result views that
// storage instead of owning it, so the storage must outlive the result.
std::optional<KeptUpperEnds> keep_upper_ends(std::span<const CharMass> list, std::span<UpperEnd> out) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ScaledNumber& hi = list[i].mass.hi;
    const auto exponent = static_cast<std::int32_t>(hi.exponent);
    // The narrowed exponent must equal the original: 2147483648 does not fit in 32 bits, so the
    // whole list is refused. Elements of out written before that point stay written.
    if (exponent != hi.exponent) return std::nullopt;
    out[i] = UpperEnd{list[i].ch, exponent, hi.significand};
  }
  return KeptUpperEnds{out.first(list.size()), exponent_extremes(list)};
}

// Both lists must be strictly ascending by character. The lists 1, 4, 6 and 4, 9 share one
// character, giving 3 + 2 - 1 = 4.
std::uint64_t union_size(std::span<const CharMass> a, std::span<const CharMass> b) {
  if (a.size() < b.size()) std::swap(a, b);
  std::uint64_t shared = 0;
  // A list added to a kept one mostly holds a few of its characters: each sought in the long
  // list by halvings takes far fewer steps than a walk through all of it.
  constexpr std::size_t kWalkedPerSought = 16;
  // With 10 entries in the short list, a long list of 161 is searched and one of 160 is walked.
  if (b.size() * kWalkedPerSought < a.size()) {
    for (const CharMass& entry : b) shared += find_char_mass(a, entry.ch) != nullptr ? 1 : 0;
    return a.size() + b.size() - shared;
  }
  // Equal characters advance both sides, otherwise only the side with the smaller one moves. The
  // walk may stop when either list ends, since the rest of the other can share nothing.
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    shared += a[i].ch == b[j].ch ? 1 : 0;
    const bool step_a = a[i].ch <= b[j].ch;
    const bool step_b = b[j].ch <= a[i].ch;
    i += step_a ? 1 : 0;
    j += step_b ? 1 : 0;
  }
  return a.size() + b.size() - shared;
}

bool mass_in_safe_range(const ScaledInterval& x) {
  return check_scaled_interval(x).has_value() && exponent_in_safe_range(x.lo) && exponent_in_safe_range(x.hi);
}

PredictionResult<void> char_masses_add(CharMasses& masses, std::uint32_t ch, const ScaledInterval& mass,
                                       const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (auto* requested = std::get_if<RequestedCharMass>(&masses.value)) {
    // Any other character is ignored and reported as success, so callers can feed a whole row
    // without filtering it.
    if (requested->ch != ch) return {};
    return add_into(requested->mass, mass, cancel);
  }
  return add_to_list(std::get<CharMassList>(masses.value), ch, mass, cancel);
}

PredictionResult<void> char_masses_merge(CharMasses& masses, CharMassList&& entries, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (entries.empty()) return {};
  if (std::holds_alternative<RequestedCharMass>(masses.value)) {
    for (const CharMass& entry : entries) {
      if (auto added = char_masses_add(masses, entry.ch, entry.mass, cancel); !added) return added;
    }
    entries.clear();
    return {};
  }
  auto& list = std::get<CharMassList>(masses.value);
  // The entries are adopted as they stand, neither sorted nor checked for duplicates, so they must
  // already be strictly ascending.
  if (list.empty()) {
    list = std::move(entries);
    entries.clear();
    return {};
  }
  return merge_lists(list, std::move(entries), nullptr, cancel);
}

// The factor applies to the entries only, never to masses already held.
PredictionResult<void> char_masses_merge_scaled(CharMasses& masses, CharMassList&& entries, const ScaledInterval& factor,
                                                const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto* list = std::get_if<CharMassList>(&masses.value);
  // With no list to merge into, the entries are scaled by themselves first. For a single requested
  // character this scales the others too, so a failing product on one of them fails the call.
  if (list == nullptr || list->empty()) {
    CharMasses scaled = CharMasses::listed(std::move(entries));
    if (auto done = char_masses_scale(scaled, factor, cancel); !done) return done;
    return char_masses_merge(masses, std::move(std::get<CharMassList>(scaled.value)), cancel);
  }
  if (entries.empty()) return {};
  return merge_lists(*list, std::move(entries), &factor, cancel);
}

// Works in place: a failure or cancellation midway leaves earlier entries scaled and later ones
// not, so the masses must not be used after an error.
PredictionResult<void> char_masses_scale(CharMasses& masses, const ScaledInterval& factor, const CancelFlag* cancel) {
  auto scale = [&](ScaledInterval& mass) -> PredictionResult<void> {
    auto product = interval_mul_cancellable(factor, mass, cancel);
    if (!product) return std::unexpected(std::move(product.error()));
    mass = *product;
    return {};
  };
  if (auto* requested = std::get_if<RequestedCharMass>(&masses.value)) return scale(requested->mass);
  for (CharMass& entry : std::get<CharMassList>(masses.value)) {
    if (auto scaled = scale(entry.mass); !scaled) return scaled;
  }
  return {};
}

// At least one of lent and added must be non-null, as added is read without a test when lent is
// null. The factor multiplies the lent mass alone.
PredictionResult<ScaledInterval> scaled_lent_value(const ScaledInterval& factor, const CharMass* lent,
                                                   const CharMass* added, const CancelFlag* cancel) {
  if (lent == nullptr) return added->mass;
  auto scaled = interval_mul_cancellable(factor, lent->mass, cancel);
  if (!scaled || added == nullptr) return scaled;
  return interval_add_cancellable(*scaled, added->mass, cancel);
}

PredictionResult<CharMassList> scaled_lent_list(std::span<const CharMass> lent, const ScaledLentList& scaled,
                                                const CancelFlag* cancel) {
  CharMasses list = CharMasses::listed(CharMassList(lent.begin(), lent.end()));
  // Scaling comes before the merge so that the added masses stay unscaled: a lent 4 with factor
  // 1/2 and an added 3 gives 5, not 3.5.
  if (auto done = char_masses_scale(list, scaled.factor, cancel); !done) return std::unexpected(done.error());
  if (auto done = char_masses_merge(list, CharMassList(scaled.added.begin(), scaled.added.end()), cancel); !done) {
    return std::unexpected(done.error());
  }
  return std::move(std::get<CharMassList>(list.value));
}

// A single requested character is kept even when its mass is zero.
PredictionResult<void> char_masses_drop_zero(CharMasses& masses, const CancelFlag* cancel) {
  auto* list = std::get_if<CharMassList>(&masses.value);
  if (list == nullptr) return {};
  // Every entry is checked before any is removed, so a failure leaves the list as it was.
  for (const CharMass& entry : *list) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    if (auto checked = check_scaled_interval(entry.mass); !checked) return checked;
  }
  std::erase_if(*list, [](const CharMass& entry) { return entry.mass.is_zero(); });
  return {};
}

// The list form counts its entries without looking at their masses, zeros included, so
// project_in_range drops zeros first unless the list is known clean. The requested form checks its
// mass and counts 0 or 1.
PredictionResult<std::uint64_t> char_masses_count(const CharMasses& masses) {
  if (const auto* requested = std::get_if<RequestedCharMass>(&masses.value)) {
    if (auto checked = check_scaled_interval(requested->mass); !checked) return std::unexpected(checked.error());
    return requested->mass.is_zero() ? 0u : 1u;
  }
  return std::get<CharMassList>(masses.value).size();
}

}  // namespace tavn
