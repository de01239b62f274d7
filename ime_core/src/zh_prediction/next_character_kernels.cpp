// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/next_character_kernels.h"

#include <algorithm>
#include <new>
#include <utility>

#include "ime_core/zh_prediction/context_lattice.h"
#include "ime_core/zh_prediction/deferred_masses.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "ime_core/zh_prediction/static_index.h"
#include "char_count_seek.h"
#include "count_shares.h"
#include "observed_words.h"

namespace tavn {

namespace {

// sum += a x b.
PredictionResult<void> add_product(ScaledInterval& sum, const ScaledInterval& a, const ScaledInterval& b,
                                   const CancelFlag* cancel) {
  return interval_add_product_cancellable(sum, a, b, cancel);
}

PredictionResult<void> add_to(ScaledInterval& sum, const ScaledInterval& addend, const CancelFlag* cancel) {
  const auto total = interval_add_cancellable(sum, addend, cancel);
  if (!total) return std::unexpected(total.error());
  sum = *total;
  return {};
}

// A bundle mostly visits two or three children, as it works out each only when it is reached; one
// that needs more than these orders the rest once.
constexpr std::size_t kOrderedForRefills = 8;

std::uint64_t base_total_of(const PredictionSource& source) { return source.engine->lexicon.total_count; }

// The lattice's trailing run from the start of the word that may be under way at position j.
std::string_view pending_word(const ContextLattice& lattice, std::uint64_t j) {
  return std::string_view(lattice.text).substr(lattice.boundaries[j]);
}

// A known word ends exactly at the end: the end was reached by words, not by a reset there.
bool ends_with_word(const ContextLattice& lattice) {
  const std::uint64_t n = lattice.length();
  return lattice.earliest[n] < n && !lattice.maps[n].empty();
}

// The upper end of N / D: zero when D is zero, unproven when only its lower end is.
PredictionResult<ScaledNumber> bound_quotient(const ScaledInterval& numerator, const ScaledInterval& denominator) {
  if (denominator.lo.is_zero() && denominator.hi.is_zero()) return ScaledNumber::zero();
  const auto quotient = interval_div(numerator, denominator);
  if (!quotient) return std::unexpected(quotient.error());
  return quotient->hi;
}

// A partial word's projection whose every term is zero: its words get no mass and no group,
// and no base count (the position's states share one range, so its largest group, the only one
// their base weights are taken over, is zero too). Its adds leave every sum as it was; with a
// base total of 0 its ratios must still fail where they are first formed.
bool adds_nothing(const StateProjection& p, std::uint64_t base_total) {
  const auto exact_zero = [](const ScaledInterval& x) { return x.lo.is_zero() && x.hi.is_zero(); };
  return base_total != 0 && exact_zero(p.observed) && exact_zero(p.group_bound) && p.range_base_count == 0 &&
         p.range_largest_group == 0;
}

PredictionResult<ScaledNumber> compute_bound(PredictionSource& source, const ContextLattice& lattice,
                                             const CancelFlag* cancel) {
  const std::uint64_t v = base_total_of(source);
  const std::uint64_t n = lattice.length();
  const std::string_view context = lattice.text;
  ScaledInterval numerator, denominator, end_weight, end_observed;
  std::uint64_t end_range = 0, end_largest = 0;

  // The partial words' entries are asked for one position after another once the end's states are
  // projected; their slots load meanwhile.
  for (std::uint64_t j = lattice.earliest[n]; j < n; ++j) {
    source.prefix_ranges.prefixes.prefetch(PrefixEntries::hash_of(pending_word(lattice, j)));
  }
  PrefixProjector end(source, lattice.handles[n], "", context, cancel);
  prefetch_state_rows(source, lattice.maps[n]);
  for (const auto& [state, mass] : lattice.maps[n]) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto p = end.project(state);
    if (!p) return std::unexpected(p.error());
    if (auto added = add_product(end_weight, mass, p->base_weight, cancel); !added) return std::unexpected(added.error());
    if (auto added = add_product(end_observed, mass, p->observed, cancel); !added) return std::unexpected(added.error());
    if (auto added = add_product(numerator, mass, p->group_bound, cancel); !added) return std::unexpected(added.error());
    end_range = p->range_base_count;
    end_largest = p->range_largest_group;
  }

  // The lattice knows which pending words begin a vocabulary word; the others need no search.
  const std::vector<std::uint64_t>& word_starts = lattice.word_starts[n];
  auto next_start = word_starts.begin();
  CountShares word_shares(v);
  for (std::uint64_t j = lattice.earliest[n]; j < n; ++j) {
    ScaledInterval weight;
    std::uint64_t largest = 0;
    bool added_any = false;
    while (next_start != word_starts.end() && *next_start < j) ++next_start;
    const bool begins_word = next_start != word_starts.end() && *next_start == j;
    PrefixProjector partial(source, lattice.handles[j], pending_word(lattice, j), context, cancel, !begins_word);
    for (const auto& [state, mass] : lattice.maps[j]) {
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      const auto p = partial.project(state);
      if (!p) return std::unexpected(p.error());
      if (adds_nothing(*p, v)) continue;
      ScaledInterval word_mass = p->observed;
      if (auto added = word_shares.add(word_mass, p->base_weight, p->range_base_count, cancel); !added) {
        return std::unexpected(added.error());
      }
      if (auto added = add_product(denominator, mass, word_mass, cancel); !added) return std::unexpected(added.error());
      if (auto added = add_product(numerator, mass, p->group_bound, cancel); !added) return std::unexpected(added.error());
      if (auto added = add_product(weight, mass, p->base_weight, cancel); !added) return std::unexpected(added.error());
      largest = p->range_largest_group;
      added_any = true;
    }
    // No state added anything (or the position has none): the weight and the largest group are zero,
    // and so is their share; adds_nothing holds only with a base total, so no ratio fails unformed.
    if (!added_any) continue;
    if (auto added = add_count_share(numerator, weight, largest, v, cancel); !added) {
      return std::unexpected(added.error());
    }
  }

  if (auto added = add_to(denominator, end_observed, cancel); !added) return std::unexpected(added.error());
  if (!lattice.maps[n].empty()) {
    if (auto added = add_count_share(denominator, end_weight, end_range, v, cancel); !added) {
      return std::unexpected(added.error());
    }
    if (auto added = add_count_share(numerator, end_weight, end_largest, v, cancel); !added) {
      return std::unexpected(added.error());
    }
  }
  return bound_quotient(numerator, denominator);
}

// What the distribution gathers before its checks: the steps of the character masses' sum, in
// the order they are taken, and the sums the normaliser is made of.
struct DistributionSums {
  std::vector<MassLayer> layers;
  ScaledInterval end_weight;    // Bn
  ScaledInterval end_observed;  // On
  PrefixRangeRef end_range;
  ScaledInterval normaliser;    // D
};

// A state's projection, scattered with the state's mass.
void add_listed_layer(DistributionSums& sums, const ScaledInterval& mass, CharacterProjection& p) {
  sums.layers.push_back(
      MassLayer{MassLayer::Kind::listed, mass, std::move(std::get<CharMassList>(p.coefficients.value)), {}, p.lent,
                std::move(p.lent_holder), p.lent_ends, std::move(p.scaled)});
}

// The states of the end position with the empty prefix; their base level is added last, once the
// partial words have listed their characters.
PredictionResult<void> add_end_states(PredictionSource& source, const ContextLattice& lattice, DistributionSums& sums,
                                      const CancelFlag* cancel) {
  const std::uint64_t n = lattice.length();
  CharacterProjector end(source, lattice.handles[n], "", lattice.text, cancel);
  for (const auto& [state, mass] : lattice.maps[n]) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto p = end.project_lending(state);
    if (!p) return std::unexpected(p.error());
    if (auto added = add_product(sums.end_weight, mass, p->base_weight, cancel); !added) return added;
    if (auto added = add_product(sums.end_observed, mass, p->observed, cancel); !added) return added;
    add_listed_layer(sums, mass, *p);
    sums.end_range = std::move(p->range);
  }
  return {};
}

PredictionResult<void> add_end_base_level(PredictionSource& source, const ContextLattice& lattice,
                                          DistributionSums& sums, const CancelFlag* cancel) {
  if (auto added = add_to(sums.normaliser, sums.end_observed, cancel); !added) return added;
  if (lattice.maps[lattice.length()].empty()) return {};
  if (auto added =
          add_count_share(sums.normaliser, sums.end_weight, sums.end_range->remaining, base_total_of(source), cancel);
      !added) {
    return added;
  }
  sums.layers.push_back(MassLayer{MassLayer::Kind::tracked_base, sums.end_weight, {}, sums.end_range, {}, {}});
  return {};
}

PredictionResult<void> add_partial_word(PredictionSource& source, const ContextLattice& lattice, std::uint64_t j,
                                        DistributionSums& sums, const CancelFlag* cancel) {
  ScaledInterval weight;
  PrefixRangeRef range;
  const std::vector<std::uint64_t>& word_starts = lattice.word_starts[lattice.length()];
  const bool begins_word = std::binary_search(word_starts.begin(), word_starts.end(), j);
  CharacterProjector partial(source, lattice.handles[j], pending_word(lattice, j), lattice.text, cancel, !begins_word);
  for (const auto& [state, mass] : lattice.maps[j]) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto p = partial.project_lending(state);
    if (!p) return std::unexpected(p.error());
    ScaledInterval word_mass = p->observed;
    if (auto added = add_count_share(word_mass, p->base_weight, p->range->remaining, base_total_of(source), cancel);
        !added) {
      return added;
    }
    if (auto added = add_product(sums.normaliser, mass, word_mass, cancel); !added) return added;
    if (!p->base_weight.is_zero()) {
      if (auto added = add_product(weight, mass, p->base_weight, cancel); !added) return added;
    }
    add_listed_layer(sums, mass, *p);
    range = std::move(p->range);
  }
  if (weight.is_zero()) return {};
  sums.layers.push_back(MassLayer{MassLayer::Kind::base, weight, {}, std::move(range), {}, {}});
  return {};
}

// Every step of the sum taken at once, in its order: every listed character's mass.
PredictionResult<CharMassList> sum_every_mass(PredictionSource& source, std::vector<MassLayer>&& layers,
                                              const CancelFlag* cancel) {
  CharMasses accumulator = CharMasses::listed();
  for (MassLayer& layer : layers) {
    PredictionResult<void> added;
    switch (layer.kind) {
      case MassLayer::Kind::listed: {
        CharMassList values;
        if (layer.scaled) {
          auto scaled = scaled_lent_list(layer.lent, *layer.scaled, cancel);
          if (!scaled) return std::unexpected(scaled.error());
          values = std::move(*scaled);
        } else {
          values = layer.lent.empty() ? std::move(layer.values) : CharMassList(layer.lent.begin(), layer.lent.end());
        }
        added = scatter_projection(accumulator, CharMasses::listed(std::move(values)), layer.factor, cancel);
        break;
      }
      case MassLayer::Kind::base:
      case MassLayer::Kind::tracked_base:
        added = add_base_character_masses(source, accumulator, layer.range, layer.factor,
                                          layer.kind == MassLayer::Kind::tracked_base, cancel);
        break;
    }
    if (!added) return std::unexpected(added.error());
  }
  return std::move(std::get<CharMassList>(accumulator.value));
}

// The listed masses as the listing asks: all summed, or enclosures with the steps kept to sum each
// one when it is asked. Steps whose exponents leave no room are summed at once all the same.
PredictionResult<void> list_masses(PredictionSource& source, DistributionSums& sums, MassListing listing,
                                   NextCharDistribution& d, const CancelFlag* cancel) {
  if (listing == MassListing::deferred) {
    auto deferred = std::make_shared<DeferredMasses>(std::move(sums.layers), base_total_of(source));
    auto enclosures = deferred->enclosures(kOrderedForRefills, cancel);
    if (!enclosures) return std::unexpected(enclosures.error());
    if (deferred->safe()) {
      d.masses = std::move(enclosures->masses);
      d.heaviest = std::move(enclosures->heaviest);
      d.deferred = std::move(deferred);
      return {};
    }
    sums.layers = deferred->release_layers();
  }
  auto masses = sum_every_mass(source, std::move(sums.layers), cancel);
  if (!masses) return std::unexpected(masses.error());
  d.masses = std::move(*masses);
  return {};
}

// Counts, per UTF-16 width, the characters that may carry mass: the base-supported ones the
// masses do not list, and the listed ones with mass.
PredictionResult<void> account_support(const StaticIndex& index, NextCharDistribution& d) {
  const bool base_reached = !d.end_base_weight.is_zero();
  d.bmp_support = base_reached ? index.support_one_unit : 0;
  d.supplementary_support = base_reached ? index.support_two_units : 0;
  const CharCounts& first = index.root_group->groups;
  // The last step of a deferred sum has read the same counts already.
  const DeferredMasses* counted =
      base_reached && d.deferred != nullptr && d.deferred->counts_group(*index.root_group) ? d.deferred.get() : nullptr;
  if (counted != nullptr && d.heaviest) {
    // Its listed characters with mass are counted too. No count can run out on the way when the
    // supported ones listed are no more than the index counts: the entries are then summed up at
    // once; otherwise they are walked, to fail where the count runs out.
    const auto& listed = counted->base_listed();
    if (listed[0] <= d.bmp_support && listed[1] <= d.supplementary_support) {
      d.bmp_support = d.bmp_support - listed[0] + d.heaviest->with_mass[0];
      d.supplementary_support = d.supplementary_support - listed[1] + d.heaviest->with_mass[1];
      return {};
    }
  }
  const auto listing = whole_listing(d);
  if (!listing) return std::unexpected(listing.error());
  const CharMassList& masses = **listing;
  auto base = first.begin();
  for (std::size_t i = 0; i < masses.size(); ++i) {
    const CharMass& entry = masses[i];
    std::uint64_t& counter = entry.ch < 0x10000 ? d.bmp_support : d.supplementary_support;
    if (base_reached) {
      base = seek_char_count(base, first.end(), entry.ch);
      const bool supported = base != first.end() && base->first == entry.ch && base->second != 0;
      if (supported) {
        if (counter == 0) return prediction_fail("invalid base support accounting");
        --counter;
      }
    }
    if (!entry.mass.is_zero()) ++counter;
  }
  return {};
}

PredictionResult<NextCharDistribution> finish_distribution(const StaticIndexRef& index, DistributionSums&& sums,
                                                           NextCharDistribution&& d) {
  d.normaliser = sums.normaliser;
  const bool zero_mass = d.normaliser.lo.is_zero() && d.normaliser.hi.is_zero();
  if (!zero_mass && d.normaliser.lo.is_zero()) {
    return prediction_fail("numerically_unproven: denominator lower bound is zero");
  }
  if (auto counted = account_support(*index, d); !counted) return std::unexpected(counted.error());
  if (zero_mass && (d.bmp_support != 0 || d.supplementary_support != 0)) {
    return prediction_fail("zero mass has positive support");
  }
  d.support = std::shared_ptr<const CharCounts>(index, &index->support);
  return std::move(d);
}

}  // namespace

PredictionResult<void> scatter_projection(CharMasses& accumulator, CharMasses&& projection, const ScaledInterval& mass,
                                          const CancelFlag* cancel) {
  if (auto* single = std::get_if<RequestedCharMass>(&projection.value)) {
    if (auto scaled = char_masses_scale(projection, mass, cancel); !scaled) return scaled;
    return char_masses_add(accumulator, single->ch, single->mass, cancel);
  }
  return char_masses_merge_scaled(accumulator, std::move(std::get<CharMassList>(projection.value)), mass, cancel);
}

PredictionResult<NextCharBound> next_character_bound(PredictionSource& source, const PredictionContext& context,
                                                     const CancelFlag* cancel) try {
  auto lattice = take_context_lattice(source, context, cancel);
  if (!lattice) return std::unexpected(lattice.error());
  const auto bound = compute_bound(source, *lattice, cancel);
  if (!bound) return std::unexpected(bound.error());
  NextCharBound result{*bound, ends_with_word(*lattice)};
  store_context_lattice(source, std::move(*lattice));
  return result;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<NextCharDistribution> next_character_distribution(PredictionSource& source,
                                                                   const PredictionContext& context,
                                                                   const CancelFlag* cancel, MassListing listing) try {
  const auto index = observed_words::require_static_index(source);
  if (!index) return std::unexpected(index.error());
  auto lattice = take_context_lattice(source, context, cancel);
  if (!lattice) return std::unexpected(lattice.error());
  const std::uint64_t n = lattice->length();
  DistributionSums sums;
  // One step per state, one base step per partial word's position and the end's base level.
  std::size_t steps = lattice->maps[n].size() + 1;
  for (std::uint64_t j = lattice->earliest[n]; j < n; ++j) steps += lattice->maps[j].size() + 1;
  sums.layers.reserve(steps);
  if (auto added = add_end_states(source, *lattice, sums, cancel); !added) return std::unexpected(added.error());
  for (std::uint64_t j = lattice->earliest[n]; j < n; ++j) {
    if (auto added = add_partial_word(source, *lattice, j, sums, cancel); !added) return std::unexpected(added.error());
  }
  if (auto added = add_end_base_level(source, *lattice, sums, cancel); !added) return std::unexpected(added.error());

  NextCharDistribution d;
  if (auto listed = list_masses(source, sums, listing, d, cancel); !listed) return std::unexpected(listed.error());
  d.end_base_weight = sums.end_weight;
  d.base_total = base_total_of(source);
  d.earliest_live = lattice->earliest[n];
  d.ends_with_word = ends_with_word(*lattice);
  store_context_lattice(source, std::move(*lattice));
  return finish_distribution(source.static_index, std::move(sums), std::move(d));
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<ScaledInterval> listed_mass(const NextCharDistribution& d, std::size_t i, const CancelFlag* cancel) {
  if (d.deferred == nullptr) return d.masses[i].mass;
  return d.deferred->mass(i, listed_entry(d, i).ch, cancel);
}

namespace {
bool lazy(const NextCharDistribution& d) { return d.deferred != nullptr && d.deferred->lists_lazily(); }
}  // namespace

std::size_t listed_count(const NextCharDistribution& d) {
  return lazy(d) ? d.deferred->listed_count() : d.masses.size();
}

bool lists_character(const NextCharDistribution& d, std::uint32_t ch) {
  return lazy(d) ? d.deferred->lists(ch) : find_char_mass(d.masses, ch) != nullptr;
}

const CharMass& listed_entry(const NextCharDistribution& d, std::size_t i) {
  return lazy(d) ? d.deferred->entry(i) : d.masses[i];
}

PredictionResult<const CharMassList*> whole_listing(const NextCharDistribution& d) {
  if (lazy(d)) return d.deferred->whole_listing();
  return &d.masses;
}

}  // namespace tavn
