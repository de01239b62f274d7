// SPDX-License-Identifier: Apache-2.0
#pragma once
// Interval mass per next character, as the distribution kernel accumulates it: either every
// character that receives mass (a list kept ascending so that one addition is a binary search and
// a merge is linear), or one requested character whose mass alone is tracked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct CharMass {
  std::uint32_t ch = 0;  // a Unicode scalar value
  ScaledInterval mass;
  friend bool operator==(const CharMass&, const CharMass&) = default;
};

// Strictly ascending by character; an entry may hold a zero mass until zero entries are dropped.
using CharMassList = std::vector<CharMass>;

// The entry of ch in a list ascending by the character char_of gives, or null. Asked where the
// answer is mostly no, or the place is data the branch predictor cannot learn: the halvings are
// taken without a branch.
template <class Entry, class CharOf>
const Entry* find_char_entry(std::span<const Entry> list, std::uint32_t ch, CharOf char_of) {
  if (list.empty()) return nullptr;
  const Entry* first = list.data();
  std::size_t length = list.size();
  while (length > 1) {
    const std::size_t half = length / 2;
    // Both places the next halving may probe are fetched while this one's entry is awaited.
    const std::size_t next = (length - half) / 2;
    __builtin_prefetch(first + next);
    __builtin_prefetch(first + half + next);
    first = char_of(first[half]) <= ch ? first + half : first;
    length -= half;
  }
  return char_of(*first) == ch ? first : nullptr;
}

template <class Entry>
const Entry* find_char_entry(std::span<const Entry> list, std::uint32_t ch) {
  return find_char_entry(list, ch, [](const Entry& entry) { return entry.ch; });
}

inline const CharMass* find_char_mass(std::span<const CharMass> list, std::uint32_t ch) {
  return find_char_entry(list, ch);
}

// How many characters two ascending lists hold together.
std::uint64_t union_size(std::span<const CharMass> a, std::span<const CharMass> b);

// An entry's character and upper end in 16 bytes instead of 40: all that a deferred distribution
// reads of each entry of a kept list, which is read far more often than it is kept.
struct UpperEnd {
  std::uint32_t ch = 0;
  std::int32_t exponent = 0;
  double significand = 0.0;
};

// Of a list's masses: the lowest and highest exponent of 0 and every end (a zero end's taken as 0),
// and the largest upper end's exponent.
struct ExponentExtremes {
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
  std::int64_t largest_upper = std::numeric_limits<std::int64_t>::min();
};
ExponentExtremes exponent_extremes(std::span<const CharMass> list);

// A kept list's upper ends and its extremes, found once when the list is kept instead of by every
// distribution that reads it.
struct KeptUpperEnds {
  std::span<const UpperEnd> ends;  // one per entry; empty when not kept
  ExponentExtremes extremes;
};

// Writes the list's upper ends to out (as long as the list); nullopt when an upper end's exponent
// does not fit in 32 bits.
std::optional<KeptUpperEnds> keep_upper_ends(std::span<const CharMass> list, std::span<UpperEnd> out);

// A lent list of kept coefficients under a scale not yet taken, with a second kept list added to
// the scaled one: it stands for merge(factor x lent, added), each shared character's value
// factor x its lent entry plus its added entry, in that order. Copying a common word's row to scale
// it would walk hundreds of entries of which a distribution asks a few.
struct ScaledLentList {
  ScaledInterval factor{};
  std::span<const CharMass> added{};           // may be empty
  std::shared_ptr<const void> added_holder{};  // keeps `added` in place
  KeptUpperEnds added_ends{};                  // added's, when kept with it
};

// The value the scaled list stands for at one character, from its lent and added entries (either
// may be null, not both): the bytes the scale and the merge give it.
PredictionResult<ScaledInterval> scaled_lent_value(const ScaledInterval& factor, const CharMass* lent,
                                                   const CharMass* added, const CancelFlag* cancel);

// The whole list the scaled one stands for, ascending.
PredictionResult<CharMassList> scaled_lent_list(std::span<const CharMass> lent, const ScaledLentList& scaled,
                                                const CancelFlag* cancel);

struct RequestedCharMass {
  std::uint32_t ch = 0;
  ScaledInterval mass;  // contributions to other characters are discarded
  friend bool operator==(const RequestedCharMass&, const RequestedCharMass&) = default;
};

// Variant index 0 is the list, 1 the requested character.
struct CharMasses {
  std::variant<CharMassList, RequestedCharMass> value;

  static CharMasses listed(CharMassList entries = {}) { return {std::move(entries)}; }
  static CharMasses requested(std::uint32_t ch) { return {RequestedCharMass{ch, ScaledInterval::zero()}}; }
};

// Far enough from the ends of the exponent range that a quotient, a product and a scaling by 64
// cannot leave it.
inline bool exponent_in_safe_range(const ScaledNumber& x) {
  constexpr std::int64_t kSafeExponent = std::int64_t{1} << 60;
  return x.exponent > -kSafeExponent && x.exponent < kSafeExponent;
}

// Well-formed, with both exponents in the safe range.
bool mass_in_safe_range(const ScaledInterval& x);

// The entries with mass by the upper end of their mass, largest first: a bundle visits the
// children of a distribution in that order and mostly stops after a few dozen, so only the
// first few are ordered, and the rest are known to be no heavier than the last of them.
struct HeaviestMasses {
  std::vector<std::uint32_t> first;               // indices into the list, upper end descending
  std::array<std::uint64_t, 2> with_mass{};       // entries with mass of one and of two UTF-16 units
  std::array<bool, 2> in_safe_range{true, true};  // every one of them, by width
};

// Every operation but the count tests the cancel flag and fails with "cancelled" when it is set.
// A failed sum or product leaves the entry it was for unchanged. A list that cannot grow fails
// with "resource_allocation_failed".
PredictionResult<void> char_masses_add(CharMasses& masses, std::uint32_t ch, const ScaledInterval& mass,
                                       const CancelFlag* cancel);
// Adds an ascending list. A failure on a list accumulator leaves it empty.
PredictionResult<void> char_masses_merge(CharMasses& masses, CharMassList&& entries, const CancelFlag* cancel);
// char_masses_merge of the entries each multiplied by factor, with the same products and sums;
// a failure on a list accumulator leaves it empty.
PredictionResult<void> char_masses_merge_scaled(CharMasses& masses, CharMassList&& entries, const ScaledInterval& factor,
                                                const CancelFlag* cancel);
// Multiplies every mass by factor; on a failure the entries already scaled stay scaled.
PredictionResult<void> char_masses_scale(CharMasses& masses, const ScaledInterval& factor, const CancelFlag* cancel);
// Removes the zero entries of a list accumulator; changes nothing on a failure.
PredictionResult<void> char_masses_drop_zero(CharMasses& masses, const CancelFlag* cancel);
// Entries of a list; 1 or 0 for a requested character by whether its mass is non-zero.
PredictionResult<std::uint64_t> char_masses_count(const CharMasses& masses);

}  // namespace tavn
