#include "ime_core/zh_prediction/fanout_bundle.h"

#include <algorithm>
#include <compare>
#include <utility>
#include <vector>

namespace tavn {

namespace {

// The longest candidate in characters; a child's bound then bounds every candidate below it.
constexpr std::uint64_t kLongestCandidate = 64;

std::unexpected<PredictionStatus> support_disagrees() {
  return prediction_fail("bundle support count disagrees with complete streams");
}

bool fits_room(std::uint32_t ch, std::uint64_t room) { return (ch < 0x10000 ? 1u : 2u) <= room; }

// Bound descending, then character ascending.
bool orders_before(ScaledNumber bound, std::uint32_t ch, ScaledNumber other_bound, std::uint32_t other_ch) {
  const std::strong_ordering order = compare_scaled(bound, other_bound);
  return order != 0 ? order > 0 : ch < other_ch;
}

bool orders_before(const FanoutChild& a, const FanoutChild& b) { return orders_before(a.bound, a.ch, b.bound, b.ch); }

PredictionResult<FanoutChild> child_of(const FanoutBundle& bundle, std::uint32_t ch, const ScaledInterval& mass,
                                       const ScaledInterval& normaliser) {
  auto child = interval_scaled_share(bundle.parent_probability, mass, normaliser, kLongestCandidate);
  if (!child) return std::unexpected(std::move(child.error()));
  return FanoutChild{child->share, child->scaled.hi, ch};
}

PredictionResult<FanoutChild> stream_child(const FanoutBundle& bundle, const NextCharDistribution& distribution,
                                           std::uint32_t ch, std::uint64_t base_count) {
  auto share = integer_ratio(base_count, distribution.base_total);
  if (!share) return std::unexpected(std::move(share.error()));
  auto mass = interval_mul(distribution.end_base_weight, *share);
  if (!mass) return std::unexpected(std::move(mass.error()));
  return child_of(bundle, ch, *mass, distribution.normaliser);
}

// Asked for every stream row, and the answer is mostly no: a search without branches does not
// pay a mispredicted jump per halving.
bool is_listed(const CharMassList& masses, std::uint32_t ch) {
  if (masses.empty()) return false;
  const CharMass* first = masses.data();
  std::size_t length = masses.size();
  while (length > 1) {
    const std::size_t half = length / 2;
    first = first[half].ch <= ch ? first + half : first;
    length -= half;
  }
  return first->ch == ch;
}

// Keeps the best kFanoutWindow children seen.
void insert_into_window(FanoutBundle& bundle, const FanoutChild& child) {
  const auto begin = bundle.window.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(bundle.window_length);
  const auto place = std::upper_bound(begin, end, child,
                                      [](const FanoutChild& a, const FanoutChild& b) { return orders_before(a, b); });
  const auto index = static_cast<std::size_t>(place - begin);
  if (index >= kFanoutWindow) return;
  if (bundle.window_length == kFanoutWindow) --bundle.window_length;
  std::move_backward(place, begin + static_cast<std::ptrdiff_t>(bundle.window_length),
                     begin + static_cast<std::ptrdiff_t>(bundle.window_length) + 1);
  *place = child;
  ++bundle.window_length;
}

// Far enough from the ends of the exponent range that a quotient, a product and a scaling by
// 64 cannot leave it.
constexpr std::int64_t kSafeExponent = std::int64_t{1} << 60;

bool safe_exponents(const ScaledInterval& x) {
  return x.lo.exponent > -kSafeExponent && x.lo.exponent < kSafeExponent && x.hi.exponent > -kSafeExponent &&
         x.hi.exponent < kSafeExponent;
}

// Every explicit child, computed, would be computed without a failure: its interval is
// well-formed and no exponent can leave the range.
bool children_cannot_fail(const FanoutBundle& bundle, const NextCharDistribution& distribution,
                          const std::vector<const CharMass*>& eligible) {
  if (!check_scaled_interval(distribution.normaliser) || distribution.normaliser.lo.is_zero() ||
      !safe_exponents(distribution.normaliser) || !check_scaled_interval(bundle.parent_probability) ||
      !safe_exponents(bundle.parent_probability)) {
    return false;
  }
  return std::ranges::all_of(eligible, [](const CharMass* entry) {
    return check_scaled_interval(entry->mass).has_value() && safe_exponents(entry->mass);
  });
}

// The full walk: every explicit child computed in character order.
PredictionResult<void> refill_from_every_child(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                               const CancelFlag* cancel) {
  std::uint64_t qualifying = 0;
  for (std::size_t i = 0; i < distribution.masses.size(); ++i) {
    const CharMass& entry = distribution.masses[i];
    if (entry.mass.is_zero() || !fits_room(entry.ch, bundle.room)) continue;
    const auto mass = listed_mass(distribution, i, cancel);
    if (!mass) return std::unexpected(mass.error());
    auto child = child_of(bundle, entry.ch, *mass, distribution.normaliser);
    if (!child) return std::unexpected(std::move(child.error()));
    if (bundle.last_taken && !orders_before(bundle.last_taken->bound, bundle.last_taken->ch, child->bound, child->ch)) {
      continue;
    }
    ++qualifying;
    insert_into_window(bundle, *child);
  }
  bundle.window_complete = bundle.window_length >= qualifying;
  return {};
}

// The next best explicit children after the last one handed out; children already handed out
// never order after last_taken and so never come back. A child's bound grows with the upper end
// of its mass alone, so the children are visited by that end, largest first, and the walk stops
// once every child left has a bound below both the last one taken and the window's last: those
// children all still qualify and none can enter the window. The upper ends visited by are those
// the distribution lists, which for a deferred distribution bound the masses from above: a child
// is then summed when it is visited, and the bound of its listed upper end bounds the children
// left. The window and the count are those of computing every child, in less work: most of a wide
// distribution's children are never asked.
PredictionResult<void> refill_window(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                     const CancelFlag* cancel) {
  bundle.window_length = 0;
  bundle.window_cursor = 0;
  std::vector<const CharMass*> eligible;
  eligible.reserve(distribution.masses.size());
  for (const CharMass& entry : distribution.masses) {
    if (!entry.mass.is_zero() && fits_room(entry.ch, bundle.room)) eligible.push_back(&entry);
  }
  // A child that would fail must fail as the walk in character order fails.
  if (!children_cannot_fail(bundle, distribution, eligible)) {
    return refill_from_every_child(bundle, distribution, cancel);
  }
  // A heap by the upper end of the mass (all non-zero): the walk mostly stops after a few dozen.
  const auto smaller = [](const CharMass* a, const CharMass* b) {
    const ScaledNumber x = a->mass.hi;
    const ScaledNumber y = b->mass.hi;
    return x.exponent != y.exponent ? x.exponent < y.exponent : x.significand < y.significand;
  };
  std::ranges::make_heap(eligible, smaller);
  std::uint64_t qualifying = 0;
  for (std::size_t left = eligible.size(); left > 0; --left) {
    const CharMass& next = *eligible.front();
    if (bundle.window_length == kFanoutWindow) {
      const auto highest = child_of(bundle, next.ch, ScaledInterval::point(next.mass.hi), distribution.normaliser);
      if (!highest) return std::unexpected(highest.error());
      const bool below_last = !bundle.last_taken || compare_scaled(highest->bound, bundle.last_taken->bound) < 0;
      if (below_last && compare_scaled(highest->bound, bundle.window[kFanoutWindow - 1].bound) < 0) {
        qualifying += left;
        break;
      }
    }
    std::ranges::pop_heap(eligible.begin(), eligible.begin() + static_cast<std::ptrdiff_t>(left), smaller);
    const auto mass = listed_mass(distribution, static_cast<std::size_t>(&next - distribution.masses.data()), cancel);
    if (!mass) return std::unexpected(mass.error());
    auto child = child_of(bundle, next.ch, *mass, distribution.normaliser);
    if (!child) return std::unexpected(std::move(child.error()));
    if (!bundle.last_taken || orders_before(bundle.last_taken->bound, bundle.last_taken->ch, child->bound, child->ch)) {
      ++qualifying;
      insert_into_window(bundle, *child);
    }
  }
  bundle.window_complete = bundle.window_length >= qualifying;
  return {};
}

// Reads the support table up to the next character that masses does not list and that fits.
PredictionResult<void> advance_stream(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                      const CancelFlag* cancel) {
  if (distribution.end_base_weight.is_zero() || distribution.support == nullptr) {
    bundle.stream_done = true;
    return {};
  }
  const CharCounts& table = *distribution.support;
  while (bundle.stream_cursor < table.size()) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto [ch, base_count] = table[bundle.stream_cursor++];
    if (!fits_room(ch, bundle.room) || is_listed(distribution.masses, ch)) continue;
    auto child = stream_child(bundle, distribution, ch, base_count);
    if (!child) return std::unexpected(std::move(child.error()));
    bundle.lookahead = *child;
    return {};
  }
  bundle.stream_done = true;
  return {};
}

// The better of the window entry at the cursor and the lookahead, if either exists.
std::optional<FanoutHead> best_of_streams(const FanoutBundle& bundle) {
  const bool window_left = bundle.window_cursor < bundle.window_length;
  if (window_left) {
    const FanoutChild& w = bundle.window[bundle.window_cursor];
    if (!bundle.lookahead || orders_before(w, *bundle.lookahead)) return FanoutHead{w, false};
  }
  if (bundle.lookahead) return FanoutHead{*bundle.lookahead, true};
  return std::nullopt;
}

// A head must exist exactly while children are still owed.
PredictionResult<void> settle_head(FanoutBundle& bundle, const std::optional<FanoutHead>& next) {
  if (next.has_value() != (bundle.support > 0)) return support_disagrees();
  if (next) bundle.head = *next;
  bundle.head_resolved = true;
  return {};
}

}  // namespace

FanoutBundle make_fanout_bundle(std::uint64_t parent, std::uint64_t serial, std::uint64_t room, std::uint64_t support,
                                const ScaledInterval& parent_probability) {
  FanoutBundle bundle;
  bundle.parent = parent;
  bundle.serial = serial;
  bundle.room = room;
  bundle.support = support;
  bundle.parent_probability = parent_probability;
  return bundle;
}

PredictionResult<void> refresh_bundle(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                      const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (bundle.window_cursor == bundle.window_length && !bundle.window_complete) {
    if (auto refilled = refill_window(bundle, distribution, cancel); !refilled) return refilled;
  }
  if (!bundle.lookahead && !bundle.stream_done) {
    if (auto advanced = advance_stream(bundle, distribution, cancel); !advanced) return advanced;
  }
  return settle_head(bundle, best_of_streams(bundle));
}

PredictionResult<FanoutChild> take_bundle_head(FanoutBundle& bundle, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (!bundle.head_resolved) return prediction_fail("unresolved fanout head");
  if (bundle.support == 0) return prediction_fail("bundle support underflow");
  const FanoutChild taken = bundle.head.child;
  --bundle.support;

  // Until the next refresh the head fields keep the child just taken: the search queues the
  // bundle with its bound, which bounds every child still to come.
  if (bundle.head.from_stream) {
    bundle.lookahead.reset();
    if (!bundle.stream_done) {
      bundle.head_resolved = false;
      return taken;
    }
  } else {
    bundle.last_taken = FanoutLastTaken{taken.bound, taken.ch};
    ++bundle.window_cursor;
    if (!bundle.lookahead && !bundle.stream_done) {
      bundle.head_resolved = false;
      return taken;
    }
  }

  if (bundle.window_cursor == bundle.window_length && !bundle.window_complete) {
    bundle.head_resolved = false;
    return taken;
  }
  if (auto settled = settle_head(bundle, best_of_streams(bundle)); !settled) return std::unexpected(settled.error());
  return taken;
}

}  // namespace tavn
