// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/fanout_bundle.h"

#include <algorithm>
#include <compare>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/deferred_masses.h"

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

// Upper ends of non-zero masses, for a heap that gives the largest first.
bool lower_upper_end(ScaledNumber x, ScaledNumber y) {
  return x.exponent != y.exponent ? x.exponent < y.exponent : x.significand < y.significand;
}

bool lighter(const CharMass& a, const CharMass& b) { return lower_upper_end(a.mass.hi, b.mass.hi); }

// Keeps the best kFanoutWindow children seen in window[0, length).
void insert_into_window(std::array<FanoutChild, kFanoutWindow>& window, std::size_t& length, const FanoutChild& child) {
  const auto begin = window.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(length);
  const auto place = std::upper_bound(begin, end, child,
                                      [](const FanoutChild& a, const FanoutChild& b) { return orders_before(a, b); });
  const auto index = static_cast<std::size_t>(place - begin);
  if (index >= kFanoutWindow) return;
  if (length == kFanoutWindow) --length;
  std::move_backward(place, begin + static_cast<std::ptrdiff_t>(length),
                     begin + static_cast<std::ptrdiff_t>(length) + 1);
  *place = child;
  ++length;
}

// The checks of a child's computation that do not depend on the child.
bool shares_cannot_fail(const FanoutBundle& bundle, const NextCharDistribution& distribution) {
  return mass_in_safe_range(distribution.normaliser) && !distribution.normaliser.lo.is_zero() &&
         mass_in_safe_range(bundle.parent_probability);
}

// Every explicit child, computed, would be computed without a failure: its interval is
// well-formed and no exponent can leave the range.
bool children_cannot_fail(const FanoutBundle& bundle, const NextCharDistribution& distribution,
                          const std::vector<const CharMass*>& eligible) {
  if (!shares_cannot_fail(bundle, distribution)) return false;
  return std::ranges::all_of(eligible, [](const CharMass* entry) { return mass_in_safe_range(entry->mass); });
}

// The full walk: every explicit child computed in character order.
PredictionResult<void> refill_from_every_child(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                               const CancelFlag* cancel) {
  const auto listing = whole_listing(distribution);
  if (!listing) return std::unexpected(listing.error());
  const CharMassList& masses = **listing;
  std::uint64_t qualifying = 0;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    const CharMass& entry = masses[i];
    if (entry.mass.is_zero() || !fits_room(entry.ch, bundle.room)) continue;
    const auto mass = listed_mass(distribution, i, cancel);
    if (!mass) return std::unexpected(mass.error());
    auto child = child_of(bundle, entry.ch, *mass, distribution.normaliser);
    if (!child) return std::unexpected(std::move(child.error()));
    if (bundle.last_taken && !orders_before(bundle.last_taken->bound, bundle.last_taken->ch, child->bound, child->ch)) {
      continue;
    }
    ++qualifying;
    insert_into_window(bundle.window, bundle.window_length, *child);
  }
  bundle.window_complete = bundle.window_length >= qualifying;
  return {};
}

// One visit of the walk by upper end: the child is computed and counted if it comes after
// last_taken. Before it, with the window full, the walk stops when no child left can enter the
// window: the visited child has the largest upper end of those left, and every child left then
// still qualifies. True when the walk stops.
class WalkByUpperEnd {
 public:
  WalkByUpperEnd(FanoutBundle& bundle, const NextCharDistribution& distribution, const CancelFlag* cancel)
      : bundle_(bundle), distribution_(distribution), cancel_(cancel) {
    bundle_.window_length = 0;
    bundle_.window_cursor = 0;
  }

  // left: the eligible children not yet visited, this one included.
  PredictionResult<bool> stops_before(std::size_t i, std::uint64_t left) {
    const CharMass& next = listed_entry(distribution_, i);
    if (bundle_.window_length == kFanoutWindow) {
      const auto highest = child_of(bundle_, next.ch, ScaledInterval::point(next.mass.hi), distribution_.normaliser);
      if (!highest) return std::unexpected(highest.error());
      const bool below_last = !bundle_.last_taken || compare_scaled(highest->bound, bundle_.last_taken->bound) < 0;
      if (below_last && compare_scaled(highest->bound, bundle_.window[kFanoutWindow - 1].bound) < 0) {
        qualifying_ += left;
        return true;
      }
    }
    return false;
  }

  PredictionResult<void> visit(std::size_t i) {
    const CharMass& next = listed_entry(distribution_, i);
    const auto mass = listed_mass(distribution_, i, cancel_);
    if (!mass) return std::unexpected(mass.error());
    auto child = child_of(bundle_, next.ch, *mass, distribution_.normaliser);
    if (!child) return std::unexpected(std::move(child.error()));
    if (!bundle_.last_taken ||
        orders_before(bundle_.last_taken->bound, bundle_.last_taken->ch, child->bound, child->ch)) {
      ++qualifying_;
      insert_into_window(bundle_.window, bundle_.window_length, *child);
    }
    return {};
  }

  void finish() { bundle_.window_complete = bundle_.window_length >= qualifying_; }

 private:
  FanoutBundle& bundle_;
  const NextCharDistribution& distribution_;
  const CancelFlag* cancel_;
  std::uint64_t qualifying_ = 0;
};

// The walk over the distribution's heaviest entries, already in order. False when it needs more
// children than they hold: the order of the rest is not known.
PredictionResult<bool> refill_from_heaviest(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                            const HeaviestMasses& heaviest, const CancelFlag* cancel) {
  const bool two_units = fits_room(0x10000, bundle.room);
  std::uint64_t left = heaviest.with_mass[0] + (two_units ? heaviest.with_mass[1] : 0);
  WalkByUpperEnd walk(bundle, distribution, cancel);
  bool stopped = false;
  for (const std::uint32_t i : heaviest.first) {
    if (!fits_room(listed_entry(distribution, i).ch, bundle.room)) continue;
    const auto stops = walk.stops_before(i, left);
    if (!stops) return std::unexpected(stops.error());
    if (*stops) {
      stopped = true;
      break;
    }
    if (auto visited = walk.visit(i); !visited) return std::unexpected(visited.error());
    --left;
  }
  if (!stopped && left > 0) {
    // The last of the heaviest is no lighter than any child left: the walk may stop there too.
    if (heaviest.first.empty()) return false;
    const auto stops = walk.stops_before(heaviest.first.back(), left);
    if (!stops) return std::unexpected(stops.error());
    if (!*stops) return false;
  }
  walk.finish();
  return true;
}

// The next best explicit children after the last one handed out; children already handed out
// never order after last_taken and so never come back. A child's bound grows with the upper end
// of its mass alone, so the children are visited by that end, largest first, and the walk stops
// once every child left has a bound below both the last one taken and the window's last: those
// children all still qualify and none can enter the window. The upper ends visited by are those
// the distribution lists, which for a deferred distribution bound the masses from above: a child
// is then summed when it is visited, and the bound of its listed upper end bounds the children
// left. The window and the count are those of computing every child, in less work: most of a wide
// distribution's children are never asked, and the distribution's heaviest entries are mostly all
// a refill visits.
PredictionResult<void> refill_window(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                     const CancelFlag* cancel) {
  if (const auto& heaviest = distribution.heaviest; heaviest && shares_cannot_fail(bundle, distribution) &&
                                                    heaviest->in_safe_range[0] &&
                                                    (!fits_room(0x10000, bundle.room) || heaviest->in_safe_range[1])) {
    const auto done = refill_from_heaviest(bundle, distribution, *heaviest, cancel);
    if (!done) return std::unexpected(done.error());
    if (*done) return {};
  }
  const auto listing = whole_listing(distribution);
  if (!listing) return std::unexpected(listing.error());
  const CharMassList& masses = **listing;
  std::vector<const CharMass*> eligible;
  eligible.reserve(masses.size());
  for (const CharMass& entry : masses) {
    if (!entry.mass.is_zero() && fits_room(entry.ch, bundle.room)) eligible.push_back(&entry);
  }
  // A child that would fail must fail as the walk in character order fails.
  if (!children_cannot_fail(bundle, distribution, eligible)) {
    bundle.window_length = 0;
    bundle.window_cursor = 0;
    return refill_from_every_child(bundle, distribution, cancel);
  }
  // A heap by the upper end of the mass (all non-zero).
  const auto smaller = [](const CharMass* a, const CharMass* b) { return lighter(*a, *b); };
  std::ranges::make_heap(eligible, smaller);
  WalkByUpperEnd walk(bundle, distribution, cancel);
  for (std::size_t left = eligible.size(); left > 0; --left) {
    const auto i = static_cast<std::size_t>(eligible.front() - masses.data());
    const auto stops = walk.stops_before(i, left);
    if (!stops) return std::unexpected(stops.error());
    if (*stops) break;
    std::ranges::pop_heap(eligible.begin(), eligible.begin() + static_cast<std::ptrdiff_t>(left), smaller);
    if (auto visited = walk.visit(i); !visited) return visited;
  }
  walk.finish();
  return {};
}

// Whether a fill may leave its entries to be worked out as the cursor reaches them: no child can
// fail (the masses fail only when cancelled, the shares and every upper end are in the safe
// range), so a child that is never summed changes no outcome, and the heaviest entries give the
// walk its order.
bool fills_lazily(const FanoutBundle& bundle, const NextCharDistribution& distribution) {
  const auto& heaviest = distribution.heaviest;
  return bundle.filling == WindowFilling::lazy && heaviest && distribution.deferred != nullptr &&
         distribution.deferred->masses_cannot_fail() && shares_cannot_fail(bundle, distribution) &&
         heaviest->in_safe_range[0] && (!fits_room(0x10000, bundle.room) || heaviest->in_safe_range[1]);
}

std::uint64_t eligible_children(const FanoutBundle& bundle, const HeaviestMasses& heaviest) {
  return heaviest.with_mass[0] + (fits_room(0x10000, bundle.room) ? heaviest.with_mass[1] : 0);
}

// Keeps a visited child in the window, or among those dropped from it when the window holds
// kFanoutWindow better ones: a later fill takes them back, as the walk never visits a child twice.
void keep_visited(FanoutBundle& bundle, const FanoutChild& child) {
  if (bundle.walk_kept == kFanoutWindow) {
    const FanoutChild& last = bundle.window[kFanoutWindow - 1];
    bundle.walk_dropped.push_back(orders_before(child, last) ? last : child);
  }
  insert_into_window(bundle.window, bundle.walk_kept, child);
}

// A fill's length and completeness from counts alone: the children that qualify are every
// eligible one but those handed out, since every child ordering before last_taken has been. The
// walk goes on from where the last fill left it, with the children it dropped taken back.
void start_lazy_fill(FanoutBundle& bundle, const HeaviestMasses& heaviest) {
  const std::uint64_t qualifying = eligible_children(bundle, heaviest) - bundle.window_taken;
  bundle.window_length = static_cast<std::size_t>(std::min<std::uint64_t>(qualifying, kFanoutWindow));
  bundle.window_complete = bundle.window_length >= qualifying;
  bundle.window_cursor = 0;
  bundle.window_ready = 0;
  bundle.walk_kept = 0;
  std::vector<FanoutChild> dropped = std::move(bundle.walk_dropped);
  bundle.walk_dropped.clear();
  for (const FanoutChild& child : dropped) keep_visited(bundle, child);
}

// For a heap of the largest upper end first.
bool lighter_rest(const FanoutRestEntry& a, const FanoutRestEntry& b) { return lower_upper_end(a.upper, b.upper); }

// The eligible children past the heaviest entries, as a heap by upper end: the walk reaches them
// only in a wide bundle that hands out more children than those entries hold.
PredictionResult<void> order_rest(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                  const HeaviestMasses& heaviest) {
  const auto listing = whole_listing(distribution);
  if (!listing) return std::unexpected(listing.error());
  const CharMassList& masses = **listing;
  std::vector<std::uint32_t> listed = heaviest.first;
  std::ranges::sort(listed);
  bundle.walk_rest.clear();
  auto skip = listed.begin();  // the next listed index at or after i
  for (std::uint32_t i = 0; i < masses.size(); ++i) {
    while (skip != listed.end() && *skip < i) ++skip;
    const CharMass& entry = masses[i];
    if (entry.mass.is_zero() || !fits_room(entry.ch, bundle.room) || (skip != listed.end() && *skip == i)) continue;
    bundle.walk_rest.push_back(FanoutRestEntry{entry.mass.hi, i});
  }
  std::ranges::make_heap(bundle.walk_rest, lighter_rest);
  bundle.walk_rest_ready = true;
  return {};
}

// The next child the walk visits, by upper end: the heaviest entries in their order, then the
// rest by their heap; nullopt when every eligible child is visited.
PredictionResult<std::optional<std::uint32_t>> next_to_visit(FanoutBundle& bundle,
                                                             const NextCharDistribution& distribution,
                                                             const HeaviestMasses& heaviest) {
  while (bundle.walk_next < heaviest.first.size()) {
    const std::uint32_t i = heaviest.first[bundle.walk_next];
    if (fits_room(listed_entry(distribution, i).ch, bundle.room)) return i;
    ++bundle.walk_next;
  }
  if (bundle.walk_visited == eligible_children(bundle, heaviest)) return std::nullopt;
  if (!bundle.walk_rest_ready) {
    if (auto ordered = order_rest(bundle, distribution, heaviest); !ordered) return std::unexpected(ordered.error());
  }
  if (bundle.walk_rest.empty()) return std::nullopt;
  return bundle.walk_rest.front().index;
}

void step_past(FanoutBundle& bundle, const HeaviestMasses& heaviest) {
  ++bundle.walk_visited;
  if (bundle.walk_next < heaviest.first.size()) {
    ++bundle.walk_next;
    return;
  }
  std::ranges::pop_heap(bundle.walk_rest, lighter_rest);
  bundle.walk_rest.pop_back();
}

// The next child to visit and the bound of its upper end, kept until the walk moves so that a
// work-out that stops before it reads no entry of the distribution; false when every eligible
// child is visited.
PredictionResult<bool> find_highest(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                    const HeaviestMasses& heaviest) {
  if (bundle.highest_visited == bundle.walk_visited) return true;
  const auto next = next_to_visit(bundle, distribution, heaviest);
  if (!next) return std::unexpected(next.error());
  if (!*next) return false;
  const CharMass& entry = listed_entry(distribution, **next);
  const auto highest = child_of(bundle, entry.ch, ScaledInterval::point(entry.mass.hi), distribution.normaliser);
  if (!highest) return std::unexpected(highest.error());
  bundle.highest_visited = bundle.walk_visited;
  bundle.highest_index = **next;
  bundle.highest_bound = highest->bound;
  return true;
}

// Works out the window entry at the cursor. The walk by upper end goes on from where it paused
// until the child kept at the cursor's place has a bound above that of the next child's upper
// end, which bounds every child not yet visited: that child, and any after it above the same
// bound, then order before all of those. A child's mass is summed only when the walk visits it.
PredictionResult<void> work_out_cursor(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                       const CancelFlag* cancel) {
  const std::size_t at = bundle.window_cursor;
  if (at >= bundle.window_length || at < bundle.window_ready) return {};
  const HeaviestMasses& heaviest = *distribution.heaviest;
  for (;;) {
    const auto found = find_highest(bundle, distribution, heaviest);
    if (!found) return std::unexpected(found.error());
    if (!*found) {
      bundle.window_ready = bundle.walk_kept;  // every child is visited
      return {};
    }
    const ScaledNumber highest = bundle.highest_bound;
    if (at < bundle.walk_kept && compare_scaled(bundle.window[at].bound, highest) > 0) {
      std::size_t ready = at + 1;
      while (ready < bundle.walk_kept && compare_scaled(bundle.window[ready].bound, highest) > 0) ++ready;
      bundle.window_ready = ready;
      return {};
    }
    const std::uint32_t next = bundle.highest_index;
    const CharMass& entry = listed_entry(distribution, next);
    const auto mass = listed_mass(distribution, next, cancel);
    if (!mass) return std::unexpected(mass.error());
    auto child = child_of(bundle, entry.ch, *mass, distribution.normaliser);
    if (!child) return std::unexpected(std::move(child.error()));
    step_past(bundle, heaviest);
    if (!bundle.last_taken || orders_before(bundle.last_taken->bound, bundle.last_taken->ch, child->bound, child->ch)) {
      keep_visited(bundle, *child);
    }
  }
}

// The key to queue the bundle with instead of summing the mass that would settle the head at
// the cursor, or nullopt when settling it sums nothing. No child left orders before it: the
// entries kept from the cursor on and the children not visited all have bounds at most that of
// the next child's upper end, and a character above 0; the lookahead is known exactly.
PredictionResult<std::optional<FanoutLastTaken>> key_before_settling(FanoutBundle& bundle,
                                                                     const NextCharDistribution& distribution) {
  const std::size_t at = bundle.window_cursor;
  if (at >= bundle.window_length || at < bundle.window_ready) return std::nullopt;
  const auto found = find_highest(bundle, distribution, *distribution.heaviest);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::nullopt;
  if (at < bundle.walk_kept && compare_scaled(bundle.window[at].bound, bundle.highest_bound) > 0) return std::nullopt;
  FanoutLastTaken key{bundle.highest_bound, 0};
  if (bundle.lookahead && orders_before(bundle.lookahead->bound, bundle.lookahead->ch, key.bound, key.ch)) {
    key = FanoutLastTaken{bundle.lookahead->bound, bundle.lookahead->ch};
  }
  return key;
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
    if (!fits_room(ch, bundle.room) || lists_character(distribution, ch)) continue;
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
                                const ScaledInterval& parent_probability, WindowFilling filling) {
  FanoutBundle bundle;
  bundle.filling = filling;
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
    if (fills_lazily(bundle, distribution)) {
      start_lazy_fill(bundle, *distribution.heaviest);
    } else {
      if (auto refilled = refill_window(bundle, distribution, cancel); !refilled) return refilled;
      bundle.window_ready = bundle.window_length;
    }
  }
  if (auto worked_out = work_out_cursor(bundle, distribution, cancel); !worked_out) return worked_out;
  if (!bundle.lookahead && !bundle.stream_done) {
    if (auto advanced = advance_stream(bundle, distribution, cancel); !advanced) return advanced;
  }
  return settle_head(bundle, best_of_streams(bundle));
}

PredictionResult<FanoutChild> take_bundle_head(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                               const CancelFlag* cancel) {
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
    ++bundle.window_taken;
    if (!bundle.lookahead && !bundle.stream_done) {
      bundle.head_resolved = false;
      return taken;
    }
  }

  if (bundle.window_cursor == bundle.window_length && !bundle.window_complete) {
    bundle.head_resolved = false;
    return taken;
  }
  // With no support left the head is settled now, so that a count that disagrees fails here.
  if (bundle.settling == HeadSettling::when_popped && bundle.support > 0) {
    const auto key = key_before_settling(bundle, distribution);
    if (!key) return std::unexpected(key.error());
    if (*key) {
      bundle.head.child.bound = (*key)->bound;
      bundle.head.child.ch = (*key)->ch;
      bundle.head_resolved = false;
      return taken;
    }
  }
  if (auto worked_out = work_out_cursor(bundle, distribution, cancel); !worked_out) {
    return std::unexpected(worked_out.error());
  }
  if (auto settled = settle_head(bundle, best_of_streams(bundle)); !settled) return std::unexpected(settled.error());
  return taken;
}

}  // namespace tavn
