// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_char_masses.h"

#include <algorithm>
#include <new>
#include <utility>

namespace tavn {

namespace {

// Accumulates exact fractions per character in one of two forms: a single requested character, or
// a list in strictly ascending ch order. The requested form ignores mass for other characters,
// while the list form inserts new keys in place and sums equal ones. Scattering scales a source by
// a factor and then folds it into a target, using the same add and merge paths. Binary search and
// the linear merge both rely on the list order, so every change has to preserve it. Errors travel
// back as a status, and a failed call over several entries may leave its masses partly updated or
// emptied.
PredictionResult<void> add_to_list(ExactCharMassList& list, std::uint32_t ch, ExactFraction&& mass,
                                   ExactBitBudget& budget, const CancelFlag* cancel) {
  // A request that outgrows memory ends with a status, not the service; the vector keeps its
  // entries when growing it fails.
  try {
    if (list.empty() || list.back().ch < ch) {
      list.push_back({ch, std::move(mass)});
      return {};
    }
    const auto at = std::lower_bound(list.begin(), list.end(), ch,
                                     [](const ExactCharMass& entry, std::uint32_t key) { return entry.ch < key; });
    if (at != list.end() && at->ch == ch) return exact_fraction_add_to(at->mass, mass, budget, cancel);
    list.insert(at, {ch, std::move(mass)});
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
  return {};
}

// Merges two ascending lists in one pass: keys {1, 3} and {3, 5} give {1, 3, 5}, with the two
// masses at 3 added. Both inputs must be sorted with no repeated key.
PredictionResult<void> merge_lists(ExactCharMassList& list, ExactCharMassList&& entries, ExactBitBudget& budget,
                                   const CancelFlag* cancel) {
  auto fail = [&list](std::unexpected<PredictionStatus> failure) -> PredictionResult<void> {
    // Entries may already have been moved out of the list, so a failure empties it instead of
    // leaving hollow masses behind. Callers must not treat the list as unchanged after an error.
    list.clear();
    return failure;
  };
  // Reserved whole up front, so the pushes below never allocate.
  ExactCharMassList merged;
  try {
    merged.reserve(list.size() + entries.size());
  } catch (const std::bad_alloc&) {
    return fail(std::unexpected(resource_allocation_failed()));
  }
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < list.size() || j < entries.size()) {
    if (is_cancelled(cancel)) return fail(prediction_fail("cancelled"));
    // The end-of-list tests come first so that neither list is indexed past its end once it runs
    // out.
    if (j == entries.size() || (i < list.size() && list[i].ch < entries[j].ch)) {
      merged.push_back(std::move(list[i++]));
    } else if (i == list.size() || entries[j].ch < list[i].ch) {
      merged.push_back(std::move(entries[j++]));
    } else {
      // Reached only when both lists still have an entry and the keys are equal, so both indexes
      // advance and the key is emitted once.
      auto sum = exact_fraction_add(list[i].mass, entries[j].mass, budget, cancel);
      if (!sum) return fail(std::unexpected(std::move(sum.error())));
      merged.push_back({list[i].ch, std::move(*sum)});
      ++i;
      ++j;
    }
  }
  list = std::move(merged);
  return {};
}

}  // namespace

PredictionResult<void> add_char_mass(ExactCharMasses& masses, std::uint32_t ch, ExactFraction mass,
                                     ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (auto* requested = std::get_if<RequestedExactCharMass>(&masses.value)) {
    // Mass for another character is dropped and still counts as success.
    if (requested->ch != ch) return {};
    return exact_fraction_add_to(requested->mass, mass, budget, cancel);
  }
  return add_to_list(std::get<ExactCharMassList>(masses.value), ch, std::move(mass), budget, cancel);
}

PredictionResult<void> merge_char_masses(ExactCharMasses& masses, ExactCharMassList entries, ExactBitBudget& budget,
                                         const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (entries.empty()) return {};
  if (std::holds_alternative<RequestedExactCharMass>(masses.value)) {
    // Goes through add_char_mass entry by entry, so only the requested character contributes.
    for (ExactCharMass& entry : entries) {
      if (auto added = add_char_mass(masses, entry.ch, std::move(entry.mass), budget, cancel); !added) return added;
    }
    return {};
  }
  auto& list = std::get<ExactCharMassList>(masses.value);
  if (list.empty()) {
    // The entries are adopted as they come, without sorting or checking, so the caller must supply
    // them in ascending order with distinct keys.
    list = std::move(entries);
    return {};
  }
  return merge_lists(list, std::move(entries), budget, cancel);
}

// Scales in place, entry by entry. If the third of five entries fails, the first two are already
// scaled, so the masses should not be reused after an error.
PredictionResult<void> scale_char_masses(ExactCharMasses& masses, const ExactFraction& factor, ExactBitBudget& budget,
                                         const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (auto* requested = std::get_if<RequestedExactCharMass>(&masses.value)) {
    return exact_fraction_scale(requested->mass, factor, budget, cancel);
  }
  for (ExactCharMass& entry : std::get<ExactCharMassList>(masses.value)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    if (auto scaled = exact_fraction_scale(entry.mass, factor, budget, cancel); !scaled) return scaled;
  }
  return {};
}

// The source is taken by value because its list is scaled in place and then moved into the target.
// The two sides may hold different forms.
PredictionResult<void> scatter_projection_exact(ExactCharMasses& target, ExactCharMasses source,
                                                const ExactFraction& factor, ExactBitBudget& budget,
                                                const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (auto* requested = std::get_if<RequestedExactCharMass>(&source.value)) {
    auto product = exact_fraction_mul(factor, requested->mass, budget, cancel);
    if (!product) return std::unexpected(std::move(product.error()));
    return add_char_mass(target, requested->ch, std::move(*product), budget, cancel);
  }
  // Scaling finishes before the merge starts, so an error here leaves the target untouched.
  if (auto scaled = scale_char_masses(source, factor, budget, cancel); !scaled) return scaled;
  return merge_char_masses(target, std::move(std::get<ExactCharMassList>(source.value)), budget, cancel);
}

PredictionResult<void> drop_zero_char_masses(ExactCharMasses& masses, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto* list = std::get_if<ExactCharMassList>(&masses.value);
  // The requested form keeps its one slot even when its mass is zero.
  if (list == nullptr) return {};
  // The flag is read for every entry before any is removed, so a cancelled call removes nothing.
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
  }
  // A fraction is zero exactly when its numerator is; removal keeps the remaining entries in
  // order.
  std::erase_if(*list, [](const ExactCharMass& entry) { return sgn(entry.mass.numerator) == 0; });
  return {};
}

// The list form returns its length without looking at the masses, so call drop_zero_char_masses
// first if zeros may be present. The requested form checks its numerator and gives 0 or 1.
std::uint64_t count_nonzero_char_masses(const ExactCharMasses& masses) {
  if (const auto* requested = std::get_if<RequestedExactCharMass>(&masses.value)) {
    return sgn(requested->mass.numerator) == 0 ? 0u : 1u;
  }
  return std::get<ExactCharMassList>(masses.value).size();
}

}  // namespace tavn
