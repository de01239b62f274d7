// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two questions the prediction search asks of the mixture model about the text before the
// caret: how probable the single likeliest next character can be, and how the probability divides
// among the next characters. Both answer in outward-rounded intervals, never in exact fractions.
#include <cstdint>
#include <memory>
#include <optional>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/char_masses.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct NextCharBound {
  ScaledNumber bound;  // an upper end; zero allowed
  bool ends_with_word = false;  // a known word ends exactly at the end of the context
};

class DeferredMasses;

struct NextCharDistribution {
  // The base-supported first characters, heaviest first, then by character: the characters that
  // masses does not list are streamed from here.
  std::shared_ptr<const CharCounts> support;
  ScaledInterval end_base_weight;  // the mass reaching the base level at the end position
  std::uint64_t base_total = 0;    // V
  // Unnormalised, ascending by character; an entry may be zero. With deferred set, an entry is an
  // enclosure [0, upper] of the mass (zero exactly when the mass is), and listed_mass works the
  // mass out; empty when the deferred masses list lazily, whose entries listed_entry reads.
  CharMassList masses;
  std::uint64_t bmp_support = 0;            // characters of one UTF-16 unit that may carry mass
  std::uint64_t supplementary_support = 0;  // and of two units
  std::uint64_t earliest_live = 0;
  ScaledInterval normaliser;  // the mass of every continuation together
  bool ends_with_word = false;
  std::shared_ptr<const DeferredMasses> deferred;
  // The heaviest listed entries, for the bundles' refills; without it a refill orders every entry.
  std::optional<HeaviestMasses> heaviest;
};

// Whether the distribution sums every listed character's mass, or leaves each to be summed when
// it is asked (the fan-out bundles ask for a few of the best).
enum class MassListing : std::uint8_t { resolved, deferred };

// Fails with "cancelled", "numerically_unproven: denominator lower bound is zero", or what the
// lattice and the projections give.
PredictionResult<NextCharBound> next_character_bound(PredictionSource& source, const PredictionContext& context,
                                                     const CancelFlag* cancel);

// Fails as the bound does, and with "invalid base support accounting" or "zero mass has positive
// support".
PredictionResult<NextCharDistribution> next_character_distribution(PredictionSource& source,
                                                                   const PredictionContext& context,
                                                                   const CancelFlag* cancel,
                                                                   MassListing listing = MassListing::resolved);

// The mass of the i-th listed character, the same bytes in either listing. A deferred mass is
// summed on the first ask and fails as the kernel's sum would ("cancelled" included).
PredictionResult<ScaledInterval> listed_mass(const NextCharDistribution& d, std::size_t i, const CancelFlag* cancel);

// The listing of a distribution whose deferred masses may list lazily: how many characters it
// has, whether it lists ch, its i-th entry (one of the heaviest, or any once the whole listing is
// made), and the whole listing, made on first use.
std::size_t listed_count(const NextCharDistribution& d);
bool lists_character(const NextCharDistribution& d, std::uint32_t ch);
const CharMass& listed_entry(const NextCharDistribution& d, std::size_t i);
PredictionResult<const CharMassList*> whole_listing(const NextCharDistribution& d);

// Adds the projection's coefficients times mass to the accumulator.
PredictionResult<void> scatter_projection(CharMasses& accumulator, CharMasses&& projection, const ScaledInterval& mass,
                                          const CancelFlag* cancel);

}  // namespace tavn
