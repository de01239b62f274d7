// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/deferred_masses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <new>
#include <span>

#include "char_count_seek.h"
#include "ime_core/zh_prediction/table_array.h"

namespace tavn {

namespace {

// Exponents this far from zero leave room for every sum and product a character's mass takes.
constexpr std::int64_t kSafeExponent = std::int64_t{1} << 50;
// Terms further below the largest one than this are counted as if they were this large.
constexpr std::int64_t kFloor = -1000;
// The upper ends are summed in binary64 rounded to nearest, the masses with every step rounded up:
// a part in 2^20 more covers both for any number of steps a distribution takes.
constexpr double kMargin = 1.0 + 0x1p-20;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000;

// Without a branch: every listed value of every step is checked before the sum is taken.
bool exponent_safe(const ScaledNumber& x) {
  // -kSafeExponent < exponent < kSafeExponent as one unsigned comparison.
  const bool inside = static_cast<std::uint64_t>(x.exponent) + static_cast<std::uint64_t>(kSafeExponent - 1) <
                      static_cast<std::uint64_t>(2 * kSafeExponent - 1);
  return x.is_zero() | inside;
}

bool interval_safe(const ScaledInterval& x) { return exponent_safe(x.lo) & exponent_safe(x.hi); }

bool extremes_safe(const ExponentExtremes& extremes) {
  return extremes.lowest > -kSafeExponent && extremes.highest < kSafeExponent;
}

// 2^e for e in [kFloor, 0].
double power_of_two(std::int64_t e) { return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52); }

// a x b x 2^(exponent - top), with exponent <= top - 2 for the terms of one sum; never below the
// floor, so that it stays above the term it stands for.
double term(double a, double b, std::int64_t exponent, std::int64_t top) {
  return a * b * power_of_two(std::max(exponent - top, kFloor));
}

// A binary64 value > 0 as a scaled number, its exponent taken relative to top.
ScaledNumber scaled_of(double x, std::int64_t top) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto exponent = static_cast<std::int64_t>(bits >> 52) - 1023;
  return ScaledNumber{std::bit_cast<double>(kOneBits | (bits & kFractionMask)), exponent + top};
}

// remainder / V as a binary64 value, before it is split.
double ratio_of(std::uint64_t remainder, std::uint64_t total) {
  return static_cast<double>(remainder) / static_cast<double>(total);
}

// A ratio in (0, 1] as a significand in [1, 2) and an exponent.
std::pair<double, std::int64_t> share_of_ratio(double ratio) {
  const ScaledNumber share = scaled_of(ratio, 0);
  return {share.significand, share.exponent};
}

// remainder / V as a significand in [1, 2) and an exponent.
std::pair<double, std::int64_t> share_of(std::uint64_t remainder, std::uint64_t total) {
  return share_of_ratio(ratio_of(remainder, total));
}

using CharCount = CharCounts::value_type;

// Which of the first kSteps steps: bit k for step k.
using StepSet = std::uint64_t;
constexpr std::size_t kSteps = DeferredSlot::kSteps;

StepSet step_bit(std::size_t k) { return k < kSteps ? StepSet{1} << k : 0; }

// One step's term for one character: relative to the sum's top exponent.
struct Term {
  std::uint32_t ch = 0;
  std::uint32_t carries = 0;  // 1 when the step adds mass to the character
  double upper = 0.0;
  StepSet steps = 0;  // the steps that list the character (a listed value or a remainder not zero)
};

// Sorts terms made of the ascending runs [runs[i], runs[i + 1]) by merging neighbouring runs
// until one is left.
void merge_runs(std::vector<Term>& terms, std::vector<std::size_t> runs) {
  std::vector<Term> other(terms.size());
  const auto by_character = [](const Term& a, const Term& b) { return a.ch < b.ch; };
  while (runs.size() > 2) {
    std::vector<std::size_t> merged{0};
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
      const auto begin = terms.begin() + static_cast<std::ptrdiff_t>(runs[i]);
      const auto middle = terms.begin() + static_cast<std::ptrdiff_t>(runs[i + 1]);
      const std::size_t last = i + 2 < runs.size() ? runs[i + 2] : runs[i + 1];
      const auto end = terms.begin() + static_cast<std::ptrdiff_t>(last);
      std::merge(begin, middle, middle, end, other.begin() + static_cast<std::ptrdiff_t>(runs[i]), by_character);
      merged.push_back(last);
    }
    if (merged.back() != runs.back()) merged.push_back(runs.back());
    terms.swap(other);
    runs = std::move(merged);
  }
}

// The count heaviest of the values offered, by value, then by index for equal ones, kept in that
// order: most offers are lighter than the lightest kept one, and an insertion moves a few entries.
class HeaviestSelection {
 public:
  explicit HeaviestSelection(std::size_t count)
      : count_(count), lightest_(count == 0 ? kInfinity : -kInfinity) {
    kept_.reserve(count);
  }

  struct Kept {
    double value;
    std::uint32_t index;
    std::uint32_t ch;  // with the steps, kept for a listing that writes no slots
    StepSet steps;
  };

  // Offered by ascending index, so an equal value goes after the kept ones and never displaces one.
  // Values are finite: one comparison with the lightest kept value turns most offers away.
  [[gnu::always_inline]] void offer(double value, std::uint32_t index, std::uint32_t ch = 0, StepSet steps = 0) {
    if (!(value > lightest_)) [[likely]] return;
    if (kept_.size() == count_) kept_.pop_back();
    std::size_t at = kept_.size();
    const Kept offered{value, index, ch, steps};
    kept_.push_back(offered);
    for (; at > 0 && kept_[at - 1].value < value; --at) kept_[at] = kept_[at - 1];
    kept_[at] = offered;
    if (kept_.size() == count_) lightest_ = kept_.back().value;
  }

  // Heaviest first.
  std::span<const Kept> kept() const { return {kept_.data(), kept_.size()}; }

  std::vector<std::uint32_t> in_order() const {
    std::vector<std::uint32_t> indices;
    indices.reserve(kept_.size());
    for (const Kept& k : kept_) indices.push_back(k.index);
    return indices;
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  std::size_t count_;
  double lightest_;  // below every value while there is room
  boost::container::small_vector<Kept, DeferredMasses::kHeldHeaviest> kept_;
};

std::unexpected<PredictionStatus> filter_subtraction_fault() {
  return std::unexpected(prediction_status_with(PredictionCategory::Failed, "validated integer filter subtraction"));
}

struct Gathered {
  bool complete = true;  // false when a term was refused
  std::size_t tracked;   // the tracked step, or the step count without one
  StepSet unmatched = 0;  // base steps filtering a character their group does not count
};

// How many terms before its own a term's character is handed to ahead, so its cell is fetched early.
constexpr std::size_t kLookAhead = 8;

ScaledNumber upper_of(const CharMass& value) { return value.mass.hi; }
ScaledNumber upper_of(const UpperEnd& value) { return ScaledNumber{value.significand, value.exponent}; }

// A listed step's terms, from its entries or their upper ends alike; false when take refuses one.
template <class Entry, class Take, class Ahead>
bool take_listed(std::span<const Entry> values, const ScaledNumber& f, StepSet bit, std::int64_t top, Take& take,
                 Ahead& ahead) {
  const std::uint32_t carries = f.is_zero() ? 0 : 1;
  for (std::size_t j = 0; j < values.size(); ++j) {
    if (j + kLookAhead < values.size()) ahead(values[j + kLookAhead].ch);
    const ScaledNumber v = upper_of(values[j]);
    if (!take(Term{values[j].ch, carries,
                   carries ? term(f.significand, v.significand, f.exponent + v.exponent, top) : 0.0, bit})) {
      return false;
    }
  }
  return true;
}

// The upper end of the factor a scaled lent list's own terms take: the step's times the list's
// scale, rounded up; zero when that product leaves the exponent range (the step is then unsafe).
ScaledNumber scaled_lent_factor(const MassLayer& layer) {
  ScaledNumber out;
  if (!scaled_fast::product(layer.factor.hi, layer.scaled->factor.hi, true, out)) return ScaledNumber::zero();
  return out;
}

// A listed step's terms from one list: its kept upper ends when it has them, else its entries.
template <class Take, class Ahead>
bool take_list(std::span<const CharMass> entries, const KeptUpperEnds& kept, const ScaledNumber& f, StepSet bit,
               std::int64_t top, Take& take, Ahead& ahead) {
  return kept.ends.empty() ? take_listed(entries, f, bit, top, take, ahead)
                           : take_listed(kept.ends, f, bit, top, take, ahead);
}

// What the terms of a listed step are read from: the kept upper ends of a lent list, else its entries.
std::span<const std::byte> listed_bytes(const MassLayer& layer) {
  const std::span<const UpperEnd> ends = layer.lent_ends.ends;
  return ends.empty() ? std::as_bytes(layer.entries()) : std::as_bytes(ends);
}

// Listed steps that lend one kept list under different factors, as states backing off to the same
// row do: the enclosures take the list's terms once, at the first such step, under the factors'
// sum rounded up, which is no less than the terms taken one by one. Each step's bit still marks
// the characters, so that a mass is summed step by step as before.
struct SharedLentSteps {
  std::array<std::uint8_t, kSteps> taken_with{};  // 1 + the step whose terms stand for this one's, or 0
  std::array<ScaledNumber, kSteps> factor{};       // the factor a step's terms are taken under
  std::array<StepSet, kSteps> bits{};              // the steps a step's terms stand for
};

bool lends_plainly(const MassLayer& layer) {
  return layer.kind == MassLayer::Kind::listed && !layer.scaled && !layer.lent.empty();
}

SharedLentSteps share_lent_steps(const std::vector<MassLayer>& layers) {
  SharedLentSteps out;
  const std::size_t steps = std::min(layers.size(), kSteps);
  for (std::size_t k = 0; k < steps; ++k) {
    out.factor[k] = layers[k].factor.hi;
    out.bits[k] = step_bit(k);
  }
  for (std::size_t k = 1; k < steps; ++k) {
    const MassLayer& layer = layers[k];
    if (!lends_plainly(layer)) continue;
    for (std::size_t j = 0; j < k; ++j) {
      const MassLayer& first = layers[j];
      if (out.taken_with[j] != 0 || !lends_plainly(first) || first.lent.data() != layer.lent.data() ||
          first.lent.size() != layer.lent.size()) {
        continue;
      }
      ScaledNumber sum;
      if (scaled_fast::sum(out.factor[j], layer.factor.hi, true, sum) && exponent_safe(sum)) {
        out.factor[j] = sum;
        out.bits[j] |= step_bit(k);
        out.taken_with[k] = static_cast<std::uint8_t>(j + 1);
      }
      break;
    }
  }
  return out;
}

// Hands every step's terms to take, step by step in the order of the sum, each step's terms
// ascending by character; start is called before each step, and ahead with the character of the
// term kLookAhead places on in the step, if any. Stops early when take refuses a term.
template <class Start, class Take, class Ahead>
PredictionResult<Gathered> visit_terms(const std::vector<MassLayer>& layers, const SharedLentSteps& shared,
                                       std::uint64_t base_total, std::int64_t top, const CancelFlag* cancel,
                                       Start start, Take take, Ahead ahead) {
  Gathered gathered{true, layers.size()};
  for (std::size_t k = 0; k < layers.size(); ++k) {
    start();
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const MassLayer& layer = layers[k];
    const ScaledNumber f = layer.factor.hi;
    const std::uint32_t carries = f.is_zero() ? 0 : 1;
    const StepSet bit = step_bit(k);
    switch (layer.kind) {
      case MassLayer::Kind::listed: {
        if (!layer.scaled) {
          if (k < kSteps && shared.taken_with[k] != 0) break;
          const ScaledNumber own = k < kSteps ? shared.factor[k] : f;
          if (!take_list(layer.entries(), layer.lent_ends, own, k < kSteps ? shared.bits[k] : bit, top, take, ahead)) {
            return Gathered{false, layers.size()};
          }
          break;
        }
        // The lent list's terms under both factors, then the added list's: two ascending runs of
        // one step.
        if (!take_list(layer.lent, layer.lent_ends, scaled_lent_factor(layer), bit, top, take, ahead)) {
          return Gathered{false, layers.size()};
        }
        start();
        if (!take_list(layer.scaled->added, layer.scaled->added_ends, f, bit, top, take, ahead)) {
          return Gathered{false, layers.size()};
        }
        break;
      }
      case MassLayer::Kind::base: {
        const PrefixRange& range = *layer.range;
        auto excluded = range.excluded.begin();
        std::size_t matched = 0;
        const CharCounts& groups = range.group->groups;
        for (std::size_t j = 0; j < groups.size(); ++j) {
          if (j + kLookAhead < groups.size()) ahead(groups[j + kLookAhead].first);
          const auto [ch, count] = groups[j];
          while (excluded != range.excluded.end() && excluded->first < ch) ++excluded;
          const bool filtered = excluded != range.excluded.end() && excluded->first == ch;
          matched += filtered ? 1 : 0;
          const std::uint64_t taken = filtered ? excluded->second : 0;
          if (taken > count) return filter_subtraction_fault();
          if (taken == count) continue;
          const auto [significand, exponent] = share_of(count - taken, base_total);
          if (!take(Term{ch, carries, carries ? term(f.significand, significand, f.exponent + exponent, top) : 0.0,
                         bit})) {
            return Gathered{false, layers.size()};
          }
        }
        if (matched != range.excluded.size()) gathered.unmatched |= bit;
        break;
      }
      case MassLayer::Kind::tracked_base:
        // The filtered characters are tracked even when no step listed them; the step's terms
        // for the listed characters are added once the list is complete.
        for (const auto& [ch, count] : layer.range->excluded) {
          if (!take(Term{ch, 0, 0.0, 0})) return Gathered{false, layers.size()};
        }
        gathered.tracked = k;
        break;
    }
  }
  return gathered;
}

struct MergedSlots {
  std::vector<Term> slots;
  std::size_t tracked;
  StepSet unmatched;
};

// Every character's terms summed in step order: the steps gathered as one ascending run each, the
// runs merged pairwise (a stable merge keeps equal characters in step order), then summed.
PredictionResult<MergedSlots> merged_slots(const std::vector<MassLayer>& layers, const SharedLentSteps& shared,
                                           std::uint64_t base_total, std::int64_t top, const CancelFlag* cancel) {
  std::vector<Term> terms;
  std::vector<std::size_t> runs{0};
  const auto gathered = visit_terms(
      layers, shared, base_total, top, cancel,
      [&] {
        if (terms.size() != runs.back()) runs.push_back(terms.size());
      },
      [&](const Term& t) {
        terms.push_back(t);
        return true;
      },
      [](std::uint32_t) {});
  if (!gathered) return std::unexpected(gathered.error());
  if (terms.size() != runs.back()) runs.push_back(terms.size());
  merge_runs(terms, runs);
  MergedSlots out{{}, gathered->tracked, gathered->unmatched};
  out.slots.reserve(terms.size());
  for (const Term& t : terms) {
    if (!out.slots.empty() && out.slots.back().ch == t.ch) {
      out.slots.back().upper += t.upper;
      out.slots.back().carries |= t.carries;
      out.slots.back().steps |= t.steps;
    } else {
      out.slots.push_back(t);
    }
  }
  return out;
}

// Every character's terms summed in step order straight into a table indexed by the character,
// for the characters below U+10000 (the others go the merged way): the touched ones are then read
// in ascending order from a bitmap, which clears them for the next distribution.
class DenseSums {
 public:
  static constexpr std::uint32_t kCharacters = 0x10000;

  // Clears whatever an unfinished gathering left.
  class Clearing {
   public:
    explicit Clearing(DenseSums& sums) : sums_(sums) {}
    ~Clearing() { sums_.clear(); }
    Clearing(const Clearing&) = delete;
    Clearing& operator=(const Clearing&) = delete;

   private:
    DenseSums& sums_;
  };

  // The list of touched characters has room for every character, so clearing cannot fail. The
  // cells a distribution touches lie far apart, a page or more each: on huge pages their
  // addresses take a few translations.
  DenseSums()
      : cells_(kCharacters), listed_(std::make_unique_for_overwrite<std::uint32_t[]>(kCharacters)) {}

  // Without a branch on whether the character was touched before: an untouched cell holds a zero
  // sum and no steps, and 0 + x is x, so the first term's sum is the term itself.
  // Whether a step adds mass to the character is read from the sum when it is taken: a step that
  // carries adds a term above zero (no listed value is zero, a base term is taken only for a
  // remainder that is not, and the floor keeps every term normal), one that does not adds zero.
  bool add(const Term& t) {
    if (t.ch >= kCharacters) return false;
    const std::uint32_t w = t.ch >> 6;
    Cell& cell = cells_[t.ch];
    touched_[w] |= std::uint64_t{1} << (t.ch & 63);
    words_[t.ch >> 12] |= std::uint64_t{1} << (w & 63);
    cell.upper += t.upper;
    cell.steps |= t.steps;
    return true;
  }

  // Asks for a character's cell ahead of its term: the cells of one distribution's characters lie
  // far apart in a table larger than the cache, and the terms come in an order known in advance.
  void prefetch(std::uint32_t ch) const {
    if (ch < kCharacters) __builtin_prefetch(&cells_[ch], 1);
  }

  // Hands the touched characters ascending, each with its sum, its count in the counted group and
  // that count over the total, to take, and leaves nothing touched; stops when take refuses one,
  // leaving the rest for clear().
  // The touched characters are listed first, so that each one's cell is asked for a few
  // characters ahead of its turn.
  template <class Take>
  bool take(Take take) {
    const std::size_t count = list_touched();
    const std::uint32_t* touched = listed_.get();
    // A local place: the cells' cleared steps are words the member could alias.
    std::size_t at = taken_;
    for (; at < count; ++at) {
      if (at + kLookAhead < count) __builtin_prefetch(&cells_[touched[at + kLookAhead]], 1);
      const std::uint32_t ch = touched[at];
      Cell& cell = cells_[ch];
      const Term sum{ch, cell.upper != 0.0 ? 1u : 0u, cell.upper, cell.steps};
      cell.upper = 0.0;
      cell.steps = 0;
      if (!take(sum, cell.count, cell.ratio)) {
        taken_ = at + 1;
        return false;
      }
    }
    taken_ = at;
    return true;
  }

  // Groups this small are sought in as fast as their counts are written.
  static constexpr std::size_t kLargeGroup = 1024;

  // Makes the group the counted one: its base count by character, and that count over total, sit
  // beside each character's sum, so that a tracked step reads them with the sum instead of seeking
  // the count in the group and dividing it. Kept for the last large group and total counted (the
  // groups are immutable, and the weak key cannot match a new group that happens to take a freed
  // one's address).
  void count_group(const std::shared_ptr<const PrefixGroup>& group, std::uint64_t total) {
    const bool same = !counted_.owner_before(group) && !group.owner_before(counted_) && !counted_.expired() &&
                      seen_ == group.get() && total_ == total;
    if (same) return;
    for (Cell& cell : std::span(cells_.get(), kCharacters)) {
      cell.count = 0;
      cell.ratio = 0.0;
    }
    for (const auto& [ch, count] : group->groups) {
      if (ch < kCharacters) {
        cells_[ch].count = count;
        cells_[ch].ratio = ratio_of(count, total);
      }
    }
    counted_ = group;
    seen_ = group.get();
    total_ = total;
  }

  // How many characters are touched; lists them ascending for take() and leaves none marked.
  std::size_t list_touched() {
    if (!listing_) {
      std::uint32_t* out = listed_.get();
      std::size_t count = 0;
      for (std::uint32_t w = 0; w < words_.size(); ++w) {
        for (std::uint64_t words = words_[w]; words != 0; words &= words - 1) {
          const std::uint32_t t = (w << 6) | static_cast<std::uint32_t>(std::countr_zero(words));
          // A word mostly holds one to four touched characters, at places no branch predictor can
          // learn: four are written at a time, those past the last touched one with leftovers
          // that the next word overwrites (an empty rest reads as 63). The words before hold at
          // most 64 characters each, so a word's writes stay inside the table's room. Each write
          // counts whether it was a touched character: without a popcount instruction in the
          // baseline set, std::popcount is a library call.
          std::uint64_t bits = touched_[t];
          std::uint32_t* at = out + count;
          do {
            for (int k = 0; k < 4; ++k) {
              *at++ = (t << 6) | static_cast<std::uint32_t>(std::countr_zero(bits | kLastBit));
              count += bits != 0 ? 1 : 0;
              bits &= bits - 1;
            }
          } while (bits != 0);
          touched_[t] = 0;
        }
        words_[w] = 0;
      }
      listed_count_ = count;
      taken_ = 0;
      listing_ = true;
    }
    return listed_count_;
  }

  // The touched characters, ascending, once listed.
  std::span<const std::uint32_t> listed() const { return {listed_.get(), listed_count_}; }

  // Clears the sums of every character touched and not yet taken.
  void clear() {
    list_touched();
    for (; taken_ < listed_count_; ++taken_) {
      cells_[listed_[taken_]].upper = 0.0;
      cells_[listed_[taken_]].steps = 0;
    }
    listing_ = false;
  }

 private:
  // One line per character: its sum and the steps that listed it, zero where untouched, and its
  // count in the counted group with that count over the total, valid always.
  struct alignas(32) Cell {
    double upper = 0.0;
    StepSet steps = 0;
    std::uint64_t count = 0;
    double ratio = 0.0;
  };

  TableArray<Cell> cells_;  // kCharacters of them
  std::weak_ptr<const PrefixGroup> counted_;
  const PrefixGroup* seen_ = nullptr;
  std::uint64_t total_ = 0;
  // Or-ed into a word being listed, so that its lowest set bit is always defined.
  static constexpr std::uint64_t kLastBit = std::uint64_t{1} << 63;
  // The touched characters, once listed, and how many of them take() has handed out.
  std::unique_ptr<std::uint32_t[]> listed_;
  std::size_t listed_count_ = 0;
  std::size_t taken_ = 0;
  bool listing_ = false;
  std::array<std::uint64_t, kCharacters / 64> touched_{};
  std::array<std::uint64_t, kCharacters / 64 / 64> words_{};  // the touched_ words not zero
};

// One table per thread, its sums all clear between distributions: nothing of one request outlives
// it but the counts of the last large group, which belongs to no request and is kept under its key.
DenseSums& dense_sums() {
  thread_local std::unique_ptr<DenseSums> sums;
  if (!sums) sums = std::make_unique<DenseSums>();
  return *sums;
}

// The tracked step's factor relative to the top, or zero where its terms take the general form.
// A share is at least 2^-64 (a count of one over a total below 2^64): this far above the floor,
// f x 2^(exponent of f - top) times the share is the term with its product rounded once at the
// same place, and no end of it leaves the normal range.
double tracked_scaled_factor(const MassLayer& tracked, std::int64_t top) {
  const ScaledNumber f = tracked.factor.hi;
  const bool in_range = !f.is_zero() && f.exponent - top >= kFloor + 64;
  return in_range ? f.significand * power_of_two(f.exponent - top) : 0.0;
}

// Finishes every character's sum as the characters come, ascending: the tracked step's term for
// it (the tracked step comes last, so every character is listed by then), then its enclosure
// [0, upper] and its place among the heaviest, with what its mass needs recorded in its slot.
class SlotListing {
 public:
  SlotListing(const MassLayer* tracked, bool counted, std::uint64_t base_total,
              std::int64_t top, std::size_t heaviest_count, std::size_t characters,
              std::unique_ptr<DeferredSlot[]>& slots)
      : tracked_(tracked), counted_(counted), base_total_(base_total), top_(top), heaviest_(heaviest_count) {
    // Written in place, each slot whole: exactly the characters counted are offered, once each.
    slots = std::make_unique_for_overwrite<DeferredSlot[]>(characters);
    slots_ = slots.get();
    out_.masses.reserve(characters);
    if (tracked_ != nullptr) {
      f_ = tracked_->factor.hi;
      group_ = tracked_->range->group->groups.begin();
      excluded_ = tracked_->range->excluded.begin();
      scaled_factor_ = tracked_scaled_factor(*tracked_, top_);
    }
  }

  // False when the tracked step's filter takes more than the character's base count; count is
  // that base count when the tracked group is counted, and ratio that count over the total.
  [[gnu::always_inline]] bool add(Term slot, std::uint64_t count = 0, double ratio = 0.0) {
    const DeferredSlot record{slot.steps};
    if (tracked_ != nullptr) {
      const CharCounts& groups = tracked_->range->group->groups;
      const FilteredFrequencies& excluded = tracked_->range->excluded;
      std::uint64_t base = 0;
      if (counted_) {
        base = count;
      } else {
        group_ = seek_char_count(group_, groups.end(), slot.ch);
        base = group_ != groups.end() && group_->first == slot.ch ? group_->second : 0;
      }
      while (excluded_ != excluded.end() && excluded_->first < slot.ch) ++excluded_;
      base_listed_[slot.ch < 0x10000 ? 0 : 1] += base != 0 ? 1 : 0;
      const std::uint64_t taken = excluded_ != excluded.end() && excluded_->first == slot.ch ? excluded_->second : 0;
      if (taken > base) return false;
      if (taken != base && !f_.is_zero()) {
        // An unfiltered count's share of the total is the one counted beside the sum.
        const double share = counted_ && taken == 0 ? ratio : ratio_of(base - taken, base_total_);
        if (scaled_factor_ != 0.0) [[likely]] {
          slot.upper += scaled_factor_ * share;
        } else {
          const auto [significand, exponent] = share_of_ratio(share);
          slot.upper += term(f_.significand, significand, f_.exponent + exponent, top_);
        }
        slot.carries = 1;
      }
    }
    const auto i = offered_++;
    slots_[i] = record;
    ScaledInterval enclosure;
    if (slot.carries != 0) {
      // Every upper end is relative to the same top, so the binary64 values order the masses.
      const double upper = slot.upper * kMargin;
      enclosure.hi = scaled_of(upper, top_);
      // [0, upper] with a significand in [1, 2) is well-formed: only the exponent can be out.
      const std::size_t width = slot.ch < 0x10000 ? 0 : 1;
      ++out_.heaviest.with_mass[width];
      lowest_[width] = std::min(lowest_[width], enclosure.hi.exponent);
      highest_[width] = std::max(highest_[width], enclosure.hi.exponent);
      heaviest_.offer(upper, i);
    }
    out_.masses.push_back(CharMass{slot.ch, enclosure});
    return true;
  }

  const std::array<std::uint64_t, 2>& base_listed() const { return base_listed_; }

  MassEnclosures finish() {
    out_.heaviest.first = heaviest_.in_order();
    // Every exponent lies in the safe range when the lowest and the highest of them do.
    for (std::size_t width = 0; width < 2; ++width) {
      out_.heaviest.in_safe_range[width] = out_.heaviest.with_mass[width] == 0 ||
                                           (exponent_in_safe_range(ScaledNumber{1.0, lowest_[width]}) &&
                                            exponent_in_safe_range(ScaledNumber{1.0, highest_[width]}));
    }
    return std::move(out_);
  }

 private:
  const MassLayer* tracked_;
  bool counted_;
  std::uint64_t base_total_;
  std::int64_t top_;
  HeaviestSelection heaviest_;
  DeferredSlot* slots_ = nullptr;
  std::uint32_t offered_ = 0;
  ScaledNumber f_;
  double scaled_factor_ = 0.0;  // zero where the tracked term takes the general form
  CharCounts::const_iterator group_;
  FilteredFrequencies::const_iterator excluded_;
  std::array<std::uint64_t, 2> base_listed_{};  // by width, the characters the tracked group counts
  // By width, the extremes of the upper ends' exponents.
  static constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  static constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  std::array<std::int64_t, 2> lowest_{kMost, kMost};
  std::array<std::int64_t, 2> highest_{kLeast, kLeast};
  MassEnclosures out_;
};

// The entry of ch in a listed step, or null. A lent list kept with its upper ends is sought through
// them: the enclosures have just read them, while the list lies in the index, so that only the
// entry found is fetched from it.
const CharMass* find_in_list(std::span<const CharMass> entries, const KeptUpperEnds& kept, std::uint32_t ch) {
  if (kept.ends.empty()) return find_char_mass(entries, ch);
  const UpperEnd* at = find_char_entry(kept.ends, ch);
  return at == nullptr ? nullptr : &entries[static_cast<std::size_t>(at - kept.ends.data())];
}

const CharMass* find_in_step(const MassLayer& layer, std::uint32_t ch) {
  return find_in_list(layer.entries(), layer.lent_ends, ch);
}

// The character's count in a base step's group, or null. One character asked in a large group:
// halvings without a branch, where a gallop from the front would take twice the probes, each a
// branch no predictor learns.
const CharCount* find_char_count(const PrefixRange& range, std::uint32_t ch) {
  return find_char_entry(std::span(range.group->groups), ch, [](const CharCount& entry) { return entry.first; });
}

}  // namespace

template <class Sums>
std::optional<MassEnclosures> DeferredMasses::list_lazily(Sums& sums, const MassLayer& tracked, double scaled,
                                                          std::size_t heaviest_count, std::int64_t top) {
  // The sums the listing would give, kept only for the heaviest: as SlotListing::add works each
  // character out, without writing its enclosure or its slot.
  HeaviestSelection heaviest(heaviest_count);
  const FilteredFrequencies& excluded = tracked.range->excluded;
  auto filter = excluded.begin();
  std::uint64_t with_mass = 0;
  std::uint64_t counted = 0;
  // Every end is a positive normal binary64 relative to the same top, so the extremes of their
  // exponents are those of the smallest and the largest end.
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0.0;
  std::uint32_t index = 0;
  // Most tracked steps filter nothing: their pass walks no filter, and so makes no call that would
  // send the running values out of registers.
  const auto visit_filtered = [&](auto filtered) {
    return [&](const Term& slot, std::uint64_t base, double ratio) {
      std::uint64_t taken = 0;
      if constexpr (decltype(filtered)::value) {
        while (filter != excluded.end() && filter->first < slot.ch) ++filter;
        taken = filter != excluded.end() && filter->first == slot.ch ? filter->second : 0;
      }
      counted += base != 0 ? 1 : 0;
      if (taken > base) return false;
      double upper = slot.upper;
      bool carries = slot.carries != 0;
      if (taken != base) {
        upper += scaled * (taken == 0 ? ratio : ratio_of(base - taken, base_total_));
        carries = true;
      }
      const std::uint32_t i = index++;
      if (!carries) return true;
      const double end = upper * kMargin;
      ++with_mass;
      lowest = std::min(lowest, end);
      highest = std::max(highest, end);
      heaviest.offer(end, i, slot.ch, slot.steps);
      return true;
    };
  };
  LazyListing* state = &lazy_.emplace();
  sums.list_touched();
  const std::span<const std::uint32_t> listed = sums.listed();
  state->listed.assign(listed.begin(), listed.end());
  const bool whole = excluded.empty() ? sums.take(visit_filtered(std::false_type{}))
                                      : sums.take(visit_filtered(std::true_type{}));
  if (!whole) {
    lazy_.reset();
    return std::nullopt;
  }
  MassEnclosures out;
  const auto& kept = heaviest.kept();
  out.heaviest.first.reserve(kept.size());
  state->heaviest.reserve(kept.size());
  state->heaviest_count = heaviest_count;
  for (const HeaviestSelection::Kept& k : kept) {
    out.heaviest.first.push_back(k.index);
    state->heaviest.push_back({k.index, CharMass{k.ch, ScaledInterval{ScaledNumber::zero(), scaled_of(k.value, top)}},
                               DeferredSlot{k.steps}});
  }
  out.heaviest.with_mass = {with_mass, 0};
  out.heaviest.in_safe_range = {with_mass == 0 || (exponent_in_safe_range(scaled_of(lowest, top)) &&
                                                   exponent_in_safe_range(scaled_of(highest, top))),
                                true};
  base_listed_ = {counted, 0};
  return out;
}

std::size_t DeferredMasses::listed_count() const { return lazy_->listed.size(); }

bool DeferredMasses::lists(std::uint32_t ch) const { return std::ranges::binary_search(lazy_->listed, ch); }

const CharMass& DeferredMasses::entry(std::size_t i) const {
  if (!lazy_->whole) {
    for (const LazyListing::Heavy& heavy : lazy_->heaviest) {
      if (heavy.index == i) return heavy.entry;
    }
    if (auto whole = whole_listing(); !whole) throw std::bad_alloc();
  }
  return (*lazy_->whole)[i];
}

PredictionResult<const CharMassList*> DeferredMasses::whole_listing() const try {
  if (lazy_->whole) return &*lazy_->whole;
  // The listing every character would have had, made the whole way, with the masses asked so far
  // kept where they are. The layers are the same and the distribution owns this object.
  auto* self = const_cast<DeferredMasses*>(this);
  self->lazy_allowed_ = false;
  auto listed = self->enclosures(lazy_->heaviest_count, nullptr);
  self->lazy_allowed_ = true;
  if (!listed) return std::unexpected(listed.error());
  for (const LazyListing::Heavy& heavy : lazy_->heaviest) {
    slots_[heavy.index].bits = slots_[heavy.index].steps() | (heavy.slot.known() << kSteps);
  }
  lazy_->whole = std::move(listed->masses);
  return &*lazy_->whole;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

const DeferredSlot& DeferredMasses::slot(std::size_t i) const {
  if (lazy_ && !lazy_->whole) {
    for (LazyListing::Heavy& heavy : lazy_->heaviest) {
      if (heavy.index == i) return heavy.slot;
    }
    if (auto whole = whole_listing(); !whole) throw std::bad_alloc();
  }
  return slots_[i];
}

PredictionResult<std::uint64_t> DeferredMasses::remainder(const PrefixRange& range, std::uint32_t ch,
                                                          const CharCounts::value_type* count) const {
  const std::uint64_t base = count != nullptr ? count->second : 0;
  const auto excluded = range.excluded.find(ch);
  const std::uint64_t taken = excluded == range.excluded.end() ? 0 : excluded->second;
  if (taken > base) return filter_subtraction_fault();
  return base - taken;
}

PredictionResult<MassEnclosures> DeferredMasses::enclosures(std::size_t heaviest_count, const CancelFlag* cancel,
                                                           SlotGathering gathering) try {
  // The largest exponent a term can reach: significands below 2 make a product below 2^(e + 2).
  safe_ = true;
  std::int64_t top = std::numeric_limits<std::int64_t>::min();
  const SharedLentSteps shared = share_lent_steps(layers_);
  for (const MassLayer& layer : layers_) {
    // The next step's values lie elsewhere, in short runs the hardware meets too late to fetch:
    // their first lines are asked for while this step's are read.
    if (&layer != &layers_.back()) {
      const std::span<const std::byte> next = listed_bytes(*(&layer + 1));
      const std::size_t bytes = std::min<std::size_t>(next.size(), 4 * 64);
      for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(next.data() + at);
    }
    // A tracked step adds to the characters listed before it, which the terms below take to be
    // every character: it must be the last step.
    const bool in_place = layer.kind != MassLayer::Kind::tracked_base || &layer == &layers_.back();
    // Every value's exponents (a zero's taken as 0) lie in the safe range when the lowest and the
    // highest of them do: two running extremes per value instead of a range test per end.
    // A lent list kept with its upper ends had its extremes found when it was kept.
    const ExponentExtremes extremes =
        layer.lent_ends.ends.empty() ? exponent_extremes(layer.entries()) : layer.lent_ends.extremes;
    safe_ = safe_ && in_place && interval_safe(layer.factor) && extremes_safe(extremes);
    if (layer.kind != MassLayer::Kind::listed && base_total_ == 0) {
      return prediction_fail("numerically_unproven: denominator lower bound is zero");
    }
    if (layer.scaled) {
      // The lent list's terms take the product of both factors, the added list's the step's.
      const ScaledLentList& scaled = *layer.scaled;
      const ExponentExtremes added = scaled.added_ends.ends.empty() ? exponent_extremes(scaled.added)
                                                                    : scaled.added_ends.extremes;
      safe_ = safe_ && interval_safe(scaled.factor) && extremes_safe(added);
      if (!safe_ || layer.factor.hi.is_zero()) continue;
      const ScaledNumber lent_factor = scaled_lent_factor(layer);
      safe_ = safe_ && !lent_factor.is_zero() && exponent_safe(lent_factor);
      if (!safe_) continue;
      top = std::max(top, lent_factor.exponent + extremes.largest_upper + 2);
      if (!scaled.added.empty()) top = std::max(top, layer.factor.hi.exponent + added.largest_upper + 2);
      continue;
    }
    const auto k = static_cast<std::size_t>(&layer - layers_.data());
    const ScaledNumber& factor = k < kSteps ? shared.factor[k] : layer.factor.hi;
    if (!safe_ || factor.is_zero()) continue;
    std::int64_t largest = 0;  // a base share is at most 1
    if (layer.kind == MassLayer::Kind::listed) {
      if (layer.entries().empty()) continue;
      largest = extremes.largest_upper;
    }
    top = std::max(top, factor.exponent + largest + 2);
  }
  if (!safe_) return MassEnclosures{};
  if (top == std::numeric_limits<std::int64_t>::min()) top = 0;

  // A bundle's refill mostly asks no more masses than there are heaviest entries. The whole
  // listing made later for a lazy one keeps what was asked.
  if (lazy_allowed_) {
    asked_.clear();
    asked_.reserve(heaviest_count);
    lazy_.reset();
  }
  tracked_group_ = nullptr;
  const auto tracked_step = [&](std::size_t tracked) {
    const MassLayer* layer = tracked < layers_.size() ? &layers_[tracked] : nullptr;
    if (layer != nullptr) tracked_group_ = layer->range->group.get();
    return layer;
  };
  if (gathering == SlotGathering::dense) {
    DenseSums& sums = dense_sums();
    const DenseSums::Clearing clearing(sums);
    const auto gathered = visit_terms(
        layers_, shared, base_total_, top, cancel, [] {}, [&](const Term& t) { return sums.add(t); },
        [&](std::uint32_t ch) { sums.prefetch(ch); });
    if (!gathered) return std::unexpected(gathered.error());
    if (gathered->complete) {
      tracked_ = gathered->tracked;
      unmatched_ = gathered->unmatched;
      const MassLayer* layer = tracked_step(tracked_);
      // Every character lies below U+10000 when the sums are dense, so a large group's counts can
      // be read beside the sums.
      const bool counted = layer != nullptr && layer->range->group->groups.size() >= DenseSums::kLargeGroup;
      if (counted) sums.count_group(layer->range->group, base_total_);
      // Most distributions are asked for a few of their heaviest entries only.
      if (const double scaled = counted ? tracked_scaled_factor(*layer, top) : 0.0; lazy_allowed_ && scaled != 0.0) {
        auto lazy = list_lazily(sums, *layer, scaled, heaviest_count, top);
        if (!lazy) return filter_subtraction_fault();
        return std::move(*lazy);
      }
      SlotListing listing(layer, counted, base_total_, top, heaviest_count, sums.list_touched(), slots_);
      const auto add = [&](const Term& slot, std::uint64_t count, double ratio) {
        return listing.add(slot, count, ratio);
      };
      if (!sums.take(add)) {
        return filter_subtraction_fault();
      }
      base_listed_ = listing.base_listed();
      return listing.finish();
    }
  }
  auto merged = merged_slots(layers_, shared, base_total_, top, cancel);
  if (!merged) return std::unexpected(merged.error());
  tracked_ = merged->tracked;
  unmatched_ = merged->unmatched;
  SlotListing listing(tracked_step(tracked_), false, base_total_, top, heaviest_count, merged->slots.size(), slots_);
  for (const Term& slot : merged->slots) {
    if (!listing.add(slot)) return filter_subtraction_fault();
  }
  base_listed_ = listing.base_listed();
  return listing.finish();
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<ScaledInterval> DeferredMasses::mass(std::size_t i, std::uint32_t ch, const CancelFlag* cancel) const {
  const DeferredSlot& at = slot(i);
  if (const auto known = at.known(); known != 0) return asked_[known - 1];
  ScaledInterval sum;
  // The tracked step's remainder is sought like any base step's: the enclosures checked it for
  // every character, so it cannot fail here.
  // at: the character's entry in a listed step; count: its count in a base step's group; each null where none.
  const auto add_step = [&](std::size_t k, const CharMass* at, const CharCount* count) -> PredictionResult<void> {
    const MassLayer& layer = layers_[k];
    if (layer.kind == MassLayer::Kind::listed) {
      if (!layer.scaled) {
        if (at == nullptr) return {};
        return interval_add_product_cancellable(sum, layer.factor, at->mass, cancel);
      }
      const CharMass* added = find_in_list(layer.scaled->added, layer.scaled->added_ends, ch);
      if (at == nullptr && added == nullptr) return {};
      const auto value = scaled_lent_value(layer.scaled->factor, at, added, cancel);
      if (!value) return std::unexpected(value.error());
      return interval_add_product_cancellable(sum, layer.factor, *value, cancel);
    }
    // A zero remainder adds a zero share, which leaves the sum as it is.
    const auto left = remainder(*layer.range, ch, count);
    if (!left) return std::unexpected(left.error());
    if (*left == 0) return {};
    const auto share = integer_ratio_cancellable(*left, base_total_, cancel);
    if (!share) return std::unexpected(share.error());
    return interval_add_product_cancellable(sum, layer.factor, *share, cancel);
  };
  // Only the steps that list the character can add to it (and those whose filter the enclosures
  // could not check), besides the tracked one; the others would be sought in and skipped. They are
  // taken ascending, as the whole sum takes them: those among the first kSteps, then every later one.
  const StepSet asked = at.steps() | unmatched_ | step_bit(tracked_);
  // Every step's entry or count is sought before any is added: the searches do not wait on each
  // other, so their loads overlap instead of each waiting on the sums before it.
  std::array<const CharMass*, kSteps> found;
  std::array<const CharCount*, kSteps> counts;
  std::size_t sought = 0;
  for (StepSet left = asked; left != 0; left &= left - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(left));
    if (k >= layers_.size()) break;
    const MassLayer& layer = layers_[k];
    const bool listed = layer.kind == MassLayer::Kind::listed;
    found[sought] = listed ? find_in_step(layer, ch) : nullptr;
    counts[sought++] = listed ? nullptr : find_char_count(*layer.range, ch);
  }
  std::size_t next = 0;
  for (StepSet left = asked; left != 0; left &= left - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(left));
    if (k >= layers_.size()) break;
    if (auto added = add_step(k, found[next], counts[next]); !added) return std::unexpected(added.error());
    ++next;
  }
  for (std::size_t k = kSteps; k < layers_.size(); ++k) {
    const MassLayer& layer = layers_[k];
    const bool listed = layer.kind == MassLayer::Kind::listed;
    const auto added = add_step(k, listed ? find_in_step(layer, ch) : nullptr,
                                listed ? nullptr : find_char_count(*layer.range, ch));
    if (!added) return std::unexpected(added.error());
  }
  if (asked_.size() >= DeferredSlot::kMostKnown) return sum;  // not kept: summed again when asked again
  try {
    asked_.push_back(sum);
    auto& kept = const_cast<DeferredSlot&>(at);
    kept.bits = kept.steps() | (std::uint64_t{asked_.size()} << kSteps);
  } catch (const std::bad_alloc&) {
    // Not kept: asked again, it is summed again to the same bytes.
  }
  return sum;
}

}  // namespace tavn
