// SPDX-License-Identifier: Apache-2.0
#pragma once
// The listed masses of a next-character distribution, worked out only for the characters that are
// asked. The search expands a node to hand out a few of its best children, while the distribution
// lists hundreds of characters: so the distribution keeps the steps of its sum instead of their
// result, gives each character an enclosure [0, upper] that is cheap to form, and sums a
// character's mass exactly as the whole sum would when a bundle needs it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/char_masses.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

// One step of the sum, in the order the kernel takes them: factor times each listed value, or
// factor times (base count - excluded count) / V for the characters of a prefix range.
struct MassLayer {
  enum class Kind : std::uint8_t {
    listed,        // a state's projection scattered with the state's mass
    base,          // every character of the range whose remainder is not zero
    tracked_base,  // only the characters listed by then, and the range's filtered characters
  };
  Kind kind = Kind::listed;
  ScaledInterval factor;
  CharMassList values;   // listed: ascending, no zero entries
  PrefixRangeRef range;  // base kinds
  // listed: when not empty, the entries in place of values (left empty), kept coefficients read
  // where they are kept, which holder keeps in place.
  std::span<const CharMass> lent;
  std::shared_ptr<const void> holder;
  KeptUpperEnds lent_ends{};  // the lent list's, when kept with it: read instead of the list
  // listed, with lent: the entries are those of the lent list under this scale, with a second
  // kept list added; the step reads both lists.
  std::optional<ScaledLentList> scaled{};

  std::span<const CharMass> entries() const { return lent.empty() ? std::span<const CharMass>(values) : lent; }
};

struct MassEnclosures {
  CharMassList masses;
  HeaviestMasses heaviest;
};

// How the enclosures gather each character's terms: both give the same bits; dense falls back to
// merged for a character beyond U+FFFF. Merged is kept for comparing the two.
enum class SlotGathering : std::uint8_t { dense, merged };

// What the enclosures learn of one listed character, so that its mass seeks only in the steps
// that list it: those steps (bit k for step k < kSteps; later steps are always sought in), and
// where its mass is kept once asked (1 + its index among those asked, 0 before it is asked), in
// one word: one is written for every listed character, and only a few are ever asked.
// No member initialisers: the slots are made uninitialised and each is written whole once.
struct DeferredSlot {
  static constexpr unsigned kSteps = 48;
  static constexpr std::uint64_t kStepMask = (std::uint64_t{1} << kSteps) - 1;
  static constexpr std::uint64_t kMostKnown = (std::uint64_t{1} << (64 - kSteps)) - 1;

  std::uint64_t bits;

  std::uint64_t steps() const { return bits & kStepMask; }
  std::uint64_t known() const { return bits >> kSteps; }
};

class DeferredMasses {
 public:
  DeferredMasses(std::vector<MassLayer> layers, std::uint64_t base_total)
      : layers_(std::move(layers)), base_total_(base_total) {}

  // Every character the whole sum would list, ascending, each with [0, upper] holding its mass,
  // or zero when the sum gives it none, and the heaviest of them, at most heaviest_count. False in
  // safe when an exponent lies so far out that a character's sum could fail: the caller then has
  // every mass worked out at once.
  PredictionResult<MassEnclosures> enclosures(std::size_t heaviest_count, const CancelFlag* cancel,
                                             SlotGathering gathering = SlotGathering::dense);
  bool safe() const { return safe_; }
  // Whether the group's base count for each listed character is known: it is when the last step
  // adds the base level of that group, which reads every count.
  bool counts_group(const PrefixGroup& group) const { return tracked_group_ == &group; }
  // How many listed characters, of one UTF-16 unit and of two, that count is not zero for; only
  // where counts_group holds.
  const std::array<std::uint64_t, 2>& base_listed() const { return base_listed_; }
  // Whether mass() can fail only when cancelled: no base step filters a character its group
  // lacks, whose remainder would fail. A bundle may then leave children it never asks unsummed.
  bool masses_cannot_fail() const { return unmatched_ == 0; }
  // The steps, for summing them all at once when the distribution is not safe to defer.
  std::vector<MassLayer> release_layers() { return std::move(layers_); }

  // The mass of the i-th listed character, the bytes the whole sum gives it; kept once asked.
  PredictionResult<ScaledInterval> mass(std::size_t i, std::uint32_t ch, const CancelFlag* cancel) const;

  // Whether the enclosures left the listing of every character until it is asked for: then only
  // the heaviest entries are known, and enclosures() gave no masses.
  bool lists_lazily() const { return lazy_.has_value(); }
  // With lists_lazily: how many characters the listing has, whether it lists ch, the entry at i
  // (one of the heaviest, or any once the whole listing is made), and the whole listing, made on
  // first use with the bits enclosures() would have given.
  std::size_t listed_count() const;
  bool lists(std::uint32_t ch) const;
  const CharMass& entry(std::size_t i) const;
  PredictionResult<const CharMassList*> whole_listing() const;

  // The heaviest entries a bundle orders: room for them beside the distribution.
  static constexpr std::size_t kHeldHeaviest = 8;

 private:
  // What a lazy listing keeps: the listed characters, and the heaviest entries with their slots.
  struct LazyListing {
    struct Heavy {
      std::uint32_t index;
      CharMass entry;
      DeferredSlot slot;
    };
    std::vector<std::uint32_t> listed;  // ascending
    boost::container::small_vector<Heavy, kHeldHeaviest> heaviest;
    // Zeroed by emplace()'s value initialisation: a member initialiser here would make the
    // struct unusable in the optional below while the enclosing class is incomplete, for clang.
    std::size_t heaviest_count;
    std::optional<CharMassList> whole;
  };

  // The enclosures worked out for the heaviest entries alone, the listing left to be made when it
  // is asked for; nullopt when the tracked step's filter takes more than a base count.
  template <class Sums>
  std::optional<MassEnclosures> list_lazily(Sums& sums, const MassLayer& tracked, double scaled,
                                            std::size_t heaviest_count, std::int64_t top);
  const DeferredSlot& slot(std::size_t i) const;

  // The character's base count in the range's group less what its filter takes; count is the
  // character's entry in the group, or null.
  PredictionResult<std::uint64_t> remainder(const PrefixRange& range, std::uint32_t ch,
                                            const CharCounts::value_type* count) const;

  std::vector<MassLayer> layers_;
  std::uint64_t base_total_;
  bool safe_ = false;
  const PrefixGroup* tracked_group_ = nullptr;
  std::array<std::uint64_t, 2> base_listed_{};
  std::uint64_t unmatched_ = 0;  // base steps whose filter names a character their group lacks
  std::size_t tracked_ = static_cast<std::size_t>(-1);
  // One per listed character, written whole by the enclosures; mass() notes there where it keeps
  // the mass it worked out.
  mutable std::unique_ptr<DeferredSlot[]> slots_;
  mutable boost::container::small_vector<ScaledInterval, kHeldHeaviest> asked_;
  bool lazy_allowed_ = true;
  mutable std::optional<LazyListing> lazy_;
};

}  // namespace tavn
