// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/fanout_bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/deferred_masses.h"

namespace tavn {
namespace {

const char* const kDisagrees = "bundle support count disagrees with complete streams";
const char* const kUnproven = "numerically_unproven: denominator lower bound is zero";

// v exactly, for any positive binary64 v.
ScaledNumber number(double v) {
  int exponent = 0;
  const double fraction = std::frexp(v, &exponent);  // in [1/2, 1)
  return {fraction * 2, exponent - 1};
}

ScaledInterval exact(double v) { return v == 0 ? ScaledInterval::zero() : ScaledInterval::point(number(v)); }

// With the parent probability and the normaliser at 1, a child's probability is its mass, a
// stream child's is end_base_weight x count / V, and every bound is 64 times the probability.
// Powers of two keep all of it exact.
struct Dist {
  CharMassList masses{};
  CharCounts support{};
  ScaledInterval end_base_weight = ScaledInterval::zero();
  std::uint64_t base_total = 64;
  ScaledInterval normaliser = ScaledInterval::one();

  NextCharDistribution make() const {
    NextCharDistribution d;
    d.masses = masses;
    d.support = std::make_shared<const CharCounts>(support);
    d.end_base_weight = end_base_weight;
    d.base_total = base_total;
    d.normaliser = normaliser;
    return d;
  }
};

FanoutBundle bundle_of(std::uint64_t support, std::uint64_t room = 64,
                       const ScaledInterval& parent_probability = ScaledInterval::one()) {
  return make_fanout_bundle(3, 1, room, support, parent_probability);
}

std::vector<std::uint32_t> characters(const std::vector<FanoutChild>& children) {
  std::vector<std::uint32_t> out;
  for (const FanoutChild& child : children) out.push_back(child.ch);
  return out;
}

// What the search does with a bundle: refresh at creation and whenever the head is unresolved,
// take until the support runs out, then refresh once more to check that nothing is left.
struct Drained {
  std::vector<FanoutChild> children;
  // After each take, the bound the search queues the bundle with (the head fields' bound).
  std::vector<ScaledNumber> queued_bounds;
  std::string failed_at;  // "", "refresh", "take" or "final"
  PredictionStatus status;
};

Drained drain(FanoutBundle& bundle, const NextCharDistribution& distribution) {
  Drained out;
  auto fail = [&out](const char* where, const PredictionStatus& status) {
    out.failed_at = where;
    out.status = status;
    return out;
  };
  if (auto first = refresh_bundle(bundle, distribution, nullptr); !first) return fail("refresh", first.error());
  while (bundle.support > 0) {
    if (!bundle.head_resolved) {
      if (auto refreshed = refresh_bundle(bundle, distribution, nullptr); !refreshed) {
        return fail("refresh", refreshed.error());
      }
    }
    auto child = take_bundle_head(bundle, distribution, nullptr);
    if (!child) return fail("take", child.error());
    out.children.push_back(*child);
    out.queued_bounds.push_back(bundle.head.child.bound);
  }
  if (auto last = refresh_bundle(bundle, distribution, nullptr); !last) return fail("final", last.error());
  return out;
}

// Bound descending, then character ascending, as the search's queue orders a bundle's key.
bool orders_before_key(const FanoutChild& child, const FanoutLastTaken& key) {
  const auto order = compare_scaled(child.bound, key.bound);
  return order != 0 ? order > 0 : child.ch < key.ch;
}

TEST(FanoutBundle, ChildrenScaleByParentAndNormaliser) {
  // Explicit: 1/2 x (1 / 2) = 1/4, bound 16. Stream: 1/2 x (1 x 1/4 / 2) = 1/16, bound 4.
  Dist d{.masses = {{0x4E00, exact(1)}},
         .support = {{0x4E01, 1}},
         .end_base_weight = exact(1),
         .base_total = 4,
         .normaliser = exact(2)};
  FanoutBundle bundle = bundle_of(2, 64, exact(0.5));
  const Drained drained = drain(bundle, d.make());
  ASSERT_EQ(drained.failed_at, "") << drained.status.code();
  EXPECT_EQ(drained.children,
            (std::vector<FanoutChild>{{exact(0.25), number(16), 0x4E00}, {exact(0.0625), number(4), 0x4E01}}));
}

TEST(FanoutBundle, MoreThanSixteenExplicitChildrenAreRefilledAfterTheLastTaken) {
  // 40 children with distinct masses, listed by character in an order unrelated to their mass.
  Dist d;
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 0; i < 40; ++i) {
    const std::uint32_t ch = 0x4E00 + (i * 17) % 40;
    d.masses.push_back({ch, exact(1.0 / (i + 1))});
    expected.push_back(ch);
  }
  std::sort(d.masses.begin(), d.masses.end(), [](const CharMass& a, const CharMass& b) { return a.ch < b.ch; });
  const NextCharDistribution distribution = d.make();

  FanoutBundle bundle = bundle_of(40);
  ASSERT_TRUE(refresh_bundle(bundle, distribution, nullptr).has_value());
  EXPECT_EQ(bundle.window_length, 16u);
  EXPECT_FALSE(bundle.window_complete);
  EXPECT_TRUE(bundle.stream_done);  // no end_base_weight

  std::vector<std::uint32_t> taken;
  // Fills of 16, 16 and the last 8; only the last one holds every child still owed.
  for (const auto& [length, complete] :
       std::vector<std::pair<std::size_t, bool>>{{16, false}, {16, false}, {8, true}}) {
    if (!taken.empty()) {
      EXPECT_FALSE(bundle.head_resolved);
      ASSERT_TRUE(refresh_bundle(bundle, distribution, nullptr).has_value());
    }
    EXPECT_EQ(bundle.window_length, length);
    EXPECT_EQ(bundle.window_complete, complete);
    for (unsigned i = 0; i < length; ++i) {
      auto child = take_bundle_head(bundle, distribution, nullptr);
      ASSERT_TRUE(child.has_value()) << child.error().code();
      taken.push_back(child->ch);
    }
  }
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(bundle.support, 0u);
  EXPECT_TRUE(refresh_bundle(bundle, distribution, nullptr).has_value());
}

TEST(FanoutBundle, TiesGoToTheSmallerCharacter) {
  struct Case {
    const char* name;
    Dist d;
    std::vector<std::uint32_t> expected;
  };
  Dist equal_masses;  // 20 equal children: the window's cut falls inside the tie
  std::vector<std::uint32_t> ascending;
  for (std::uint32_t ch = 0x4E00; ch < 0x4E00 + 20; ++ch) {
    equal_masses.masses.push_back({ch, exact(0.03125)});
    ascending.push_back(ch);
  }
  const std::vector<Case> cases = {
      {"explicit ties across a refill", equal_masses, ascending},
      {"stream child has the smaller character",
       {.masses = {{0x4E05, exact(0.125)}}, .support = {{0x4E02, 8}}, .end_base_weight = exact(1)},
       {0x4E02, 0x4E05}},
      {"window child has the smaller character",
       {.masses = {{0x4E02, exact(0.125)}}, .support = {{0x4E05, 8}}, .end_base_weight = exact(1)},
       {0x4E02, 0x4E05}},
      {"equal counts in the stream",
       {.support = {{0x4E01, 8}, {0x4E07, 8}}, .end_base_weight = exact(1)},
       {0x4E01, 0x4E07}},
      {"mixed ties and orders",
       {.masses = {{0x4E03, exact(0.125)}, {0x4E06, exact(0.5)}, {0x4E09, exact(0.125)}},
        .support = {{0x4E04, 32}, {0x4E02, 8}, {0x4E08, 8}, {0x4E01, 1}},
        .end_base_weight = exact(1)},
       {0x4E04, 0x4E06, 0x4E02, 0x4E03, 0x4E08, 0x4E09, 0x4E01}},
  };
  for (const Case& c : cases) {
    FanoutBundle bundle = bundle_of(c.expected.size());
    const Drained drained = drain(bundle, c.d.make());
    EXPECT_EQ(drained.failed_at, "") << c.name << ": " << drained.status.code();
    EXPECT_EQ(characters(drained.children), c.expected) << c.name;
  }
}

TEST(FanoutBundle, OneUnitOfRoomRefusesSupplementaryCharacters) {
  const Dist d{.masses = {{0x4E00, exact(0.25)}, {0x20000, exact(0.5)}},
               .support = {{0x20001, 16}, {0x4E01, 4}},
               .end_base_weight = exact(1)};
  struct Case {
    std::uint64_t room;
    std::vector<std::uint32_t> expected;  // with two units, 0x4E00 and 0x20001 tie at 1/4
  };
  for (const Case& c : {Case{1, {0x4E00, 0x4E01}}, Case{2, {0x20000, 0x4E00, 0x20001, 0x4E01}}}) {
    FanoutBundle bundle = bundle_of(c.expected.size(), c.room);
    const Drained drained = drain(bundle, d.make());
    EXPECT_EQ(drained.failed_at, "") << "room " << c.room << ": " << drained.status.code();
    EXPECT_EQ(characters(drained.children), c.expected) << "room " << c.room;
  }
}

TEST(FanoutBundle, ACharacterThatMassesListsIsNeverStreamed) {
  // 0x4E00 is in both and comes out once, with its explicit mass (the stream would give 1/2);
  // 0x4E01 is listed with zero mass and comes out not at all.
  const Dist d{.masses = {{0x4E00, exact(0.125)}, {0x4E01, ScaledInterval::zero()}},
               .support = {{0x4E00, 32}, {0x4E01, 16}, {0x4E02, 4}},
               .end_base_weight = exact(1)};
  FanoutBundle bundle = bundle_of(2);
  const Drained drained = drain(bundle, d.make());
  ASSERT_EQ(drained.failed_at, "") << drained.status.code();
  EXPECT_EQ(drained.children,
            (std::vector<FanoutChild>{{exact(0.125), number(8), 0x4E00}, {exact(0.0625), number(4), 0x4E02}}));
}

TEST(FanoutBundle, AZeroEndBaseWeightEndsTheStreamAtTheFirstRefresh) {
  const Dist d{.masses = {{0x4E05, exact(0.5)}}, .support = {{0x4E01, 32}, {0x4E02, 16}}};
  FanoutBundle bundle = bundle_of(1);
  ASSERT_TRUE(refresh_bundle(bundle, d.make(), nullptr).has_value());
  EXPECT_TRUE(bundle.stream_done);
  EXPECT_EQ(bundle.stream_cursor, 0u);
  EXPECT_FALSE(bundle.lookahead.has_value());
  const Drained drained = drain(bundle, d.make());
  EXPECT_EQ(drained.failed_at, "") << drained.status.code();
  EXPECT_EQ(characters(drained.children), std::vector<std::uint32_t>{0x4E05});
}

TEST(FanoutBundle, TakingFromTheStreamLeavesTheTakenHeadForTheQueue) {
  const Dist d{
      .masses = {{0x4E09, exact(0.0625)}}, .support = {{0x4E01, 16}, {0x4E02, 8}}, .end_base_weight = exact(1)};
  const NextCharDistribution distribution = d.make();
  FanoutBundle bundle = bundle_of(3);
  ASSERT_TRUE(refresh_bundle(bundle, distribution, nullptr).has_value());
  ASSERT_TRUE(bundle.head.from_stream);
  auto first = take_bundle_head(bundle, distribution, nullptr);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->ch, 0x4E01u);
  // The next head needs the stream read further; until then the head is the child just taken.
  EXPECT_FALSE(bundle.head_resolved);
  EXPECT_EQ(bundle.head.child, *first);
  EXPECT_EQ(take_bundle_head(bundle, distribution, nullptr).error().code(), "unresolved fanout head");
  ASSERT_TRUE(refresh_bundle(bundle, distribution, nullptr).has_value());
  EXPECT_EQ(bundle.head.child.ch, 0x4E02u);
}

TEST(FanoutBundle, SupportThatDisagreesWithTheStreamsFails) {
  struct Case {
    const char* name;
    Dist d;
    std::uint64_t support;
    std::size_t taken;  // children handed out before the failing step
    const char* failed_at;
  };
  const ScaledInterval one = exact(1);
  const std::vector<Case> cases = {
      {"no child while support is owed", {}, 1, 0, "refresh"},
      {"a child while none is owed", {.masses = {{0x4E00, exact(0.5)}}}, 0, 0, "refresh"},
      {"a window child left after the last", {.masses = {{0x4E00, exact(0.5)}, {0x4E01, exact(0.25)}}}, 1, 0, "take"},
      {"a stream child left after the last",
       {.masses = {{0x4E00, exact(0.5)}}, .support = {{0x4E01, 8}}, .end_base_weight = one},
       1,
       0,
       "take"},
      {"a window child found at the final check",
       {.masses = {{0x4E00, exact(0.125)}}, .support = {{0x4E01, 32}}, .end_base_weight = one},
       1,
       1,
       "final"},
      {"a stream child found at the final check",
       {.support = {{0x4E01, 32}, {0x4E02, 8}}, .end_base_weight = one},
       1,
       1,
       "final"},
      {"the window runs out first", {.masses = {{0x4E00, exact(0.5)}, {0x4E01, exact(0.25)}}}, 3, 1, "take"},
      {"the stream runs out first", {.support = {{0x4E01, 32}}, .end_base_weight = one}, 2, 1, "refresh"},
  };
  for (const Case& c : cases) {
    FanoutBundle bundle = bundle_of(c.support);
    const Drained drained = drain(bundle, c.d.make());
    EXPECT_EQ(drained.failed_at, c.failed_at) << c.name;
    EXPECT_EQ(drained.status.code(), kDisagrees) << c.name;
    EXPECT_EQ(drained.status.category, PredictionCategory::Failed) << c.name;
    EXPECT_EQ(drained.children.size(), c.taken) << c.name;
  }
}

TEST(FanoutBundle, TakesAreRefusedUnresolvedOrExhausted) {
  const NextCharDistribution d = Dist{.masses = {{0x4E00, exact(0.5)}}}.make();
  FanoutBundle bundle = bundle_of(1);
  EXPECT_EQ(take_bundle_head(bundle, d, nullptr).error().code(), "unresolved fanout head");
  ASSERT_TRUE(refresh_bundle(bundle, d, nullptr).has_value());
  ASSERT_TRUE(take_bundle_head(bundle, d, nullptr).has_value());
  ASSERT_TRUE(bundle.head_resolved);
  const auto underflow = take_bundle_head(bundle, d, nullptr);
  EXPECT_EQ(underflow.error().code(), "bundle support underflow");
  EXPECT_EQ(underflow.error().category, PredictionCategory::Failed);
  EXPECT_EQ(bundle.support, 0u);
}

TEST(FanoutBundle, ACancelledFlagStopsRefreshAndTakeBeforeAnyWork) {
  const NextCharDistribution d =
      Dist{.masses = {{0x4E00, exact(0.5)}}, .support = {{0x4E01, 8}}, .end_base_weight = exact(1)}.make();
  CancelFlag cancel{1};
  FanoutBundle bundle = bundle_of(2);
  EXPECT_TRUE(refresh_bundle(bundle, d, &cancel).error().is_cancelled());
  EXPECT_EQ(bundle.window_length, 0u);
  EXPECT_EQ(bundle.stream_cursor, 0u);

  ASSERT_TRUE(refresh_bundle(bundle, d, nullptr).has_value());
  EXPECT_TRUE(take_bundle_head(bundle, d, &cancel).error().is_cancelled());
  EXPECT_EQ(bundle.support, 2u);
}

TEST(FanoutBundle, ACancelledFlagStopsTheStreamBetweenRows) {
  // Rows that never fit one unit of room are all read and skipped: a long scan, during which
  // another thread sets the flag. An attempt where the flag came up too early or too late is
  // not a verdict and is made again.
  NextCharDistribution d = Dist{.end_base_weight = exact(1)}.make();
  d.support = std::make_shared<const CharCounts>(2'000'000, std::pair{char32_t{0x20000}, std::uint64_t{1}});
  for (int attempt = 0; attempt < 100; ++attempt) {
    CancelFlag cancel{0};
    std::atomic<bool> started{false};
    std::thread canceller([&] {
      while (!started.load()) {
      }
      cancel.store(1);
    });
    FanoutBundle bundle = bundle_of(0, 1);
    started.store(true);
    const auto refreshed = refresh_bundle(bundle, d, &cancel);
    canceller.join();
    if (refreshed || bundle.stream_cursor == 0) continue;
    EXPECT_TRUE(refreshed.error().is_cancelled());
    EXPECT_LT(bundle.stream_cursor, d.support->size());
    EXPECT_FALSE(bundle.stream_done);
    return;
  }
  FAIL() << "the stream never stopped between rows";
}

TEST(FanoutBundle, IntervalFailuresArePassedUp) {
  const ScaledInterval half_open{ScaledNumber::zero(), number(1)};
  const ScaledInterval inverted{number(1), number(0.5)};
  struct Case {
    const char* name;
    Dist d;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"normaliser from zero, explicit", {.masses = {{0x4E00, exact(0.5)}}, .normaliser = half_open}, kUnproven},
      {"normaliser from zero, stream",
       {.support = {{0x4E01, 8}}, .end_base_weight = exact(1), .normaliser = half_open},
       kUnproven},
      {"zero base total", {.support = {{0x4E01, 8}}, .end_base_weight = exact(1), .base_total = 0}, kUnproven},
      {"inverted mass", {.masses = {{0x4E00, inverted}}}, "scaled interval endpoints are inverted"},
      {"inverted end base weight",
       {.support = {{0x4E01, 8}}, .end_base_weight = inverted},
       "scaled interval endpoints are inverted"},
  };
  for (const Case& c : cases) {
    FanoutBundle bundle = bundle_of(1);
    const auto refreshed = refresh_bundle(bundle, c.d.make(), nullptr);
    ASSERT_FALSE(refreshed.has_value()) << c.name;
    EXPECT_EQ(refreshed.error().code(), c.text) << c.name;
    EXPECT_EQ(refreshed.error().category, PredictionCategory::Failed) << c.name;
  }
}

// Random distributions drained as the search drains them give every child once, in order; the
// expected list is built from the definition of a child, without windows or streams.
class RandomDistribution {
 public:
  explicit RandomDistribution(std::uint64_t seed) : random_(seed) {}

  ScaledInterval interval(std::int64_t exponent_span) {
    const double lo = 1.0 + static_cast<double>(random_() >> 12) * 0x1p-52;
    const double hi = lo + (2.0 - lo) * static_cast<double>(random_() % 4) / 8;
    const auto exponent = -static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(exponent_span));
    return {{lo, exponent}, {hi, exponent}};
  }

  // A few shared masses and counts make ties; every tenth mass is zero.
  NextCharDistribution make(bool with_stream, std::size_t listed_count = 40) {
    std::vector<std::uint32_t> listed;
    while (listed.size() < listed_count) {
      const std::uint32_t ch = pick_character();
      if (std::find(listed.begin(), listed.end(), ch) == listed.end()) listed.push_back(ch);
    }
    std::sort(listed.begin(), listed.end());
    const ScaledInterval shared = interval(4);
    NextCharDistribution d;
    for (const std::uint32_t ch : listed) {
      const std::uint64_t kind = random_() % 10;
      d.masses.push_back({ch, kind == 0 ? ScaledInterval::zero() : kind < 4 ? shared : interval(6)});
    }
    auto support = std::make_shared<CharCounts>();
    while (support->size() < 200) {
      // A quarter of the rows are characters that masses also lists.
      const std::uint32_t ch = random_() % 4 == 0 ? listed[random_() % listed.size()] : pick_character();
      const bool seen =
          std::any_of(support->begin(), support->end(), [ch](const auto& row) { return row.first == ch; });
      if (seen) continue;
      const std::uint64_t count = random_() % 2 == 0 ? 1 + random_() % 8 : 1 + random_() % 100'000;
      support->push_back({ch, count});
      d.base_total += count;
    }
    std::sort(support->begin(), support->end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    d.support = std::move(support);
    d.end_base_weight = with_stream ? interval(3) : ScaledInterval::zero();
    d.normaliser = interval(2);
    return d;
  }

 private:
  std::uint32_t pick_character() {
    const std::uint64_t r = random_();
    return r % 5 == 0 ? 0x20000 + static_cast<std::uint32_t>(r >> 8) % 300
                      : 0x4E00 + static_cast<std::uint32_t>(r >> 8) % 3000;
  }

  std::mt19937_64 random_;
};

std::vector<FanoutChild> children_by_definition(const NextCharDistribution& d, std::uint64_t room,
                                                const ScaledInterval& parent_probability) {
  const auto fits = [room](std::uint32_t ch) { return (ch >= 0x10000 ? 2u : 1u) <= room; };
  const auto child = [&](std::uint32_t ch, const ScaledInterval& mass) {
    const ScaledInterval probability =
        interval_mul(parent_probability, interval_div(mass, d.normaliser).value()).value();
    return FanoutChild{probability, scale_interval_by_count(probability, 64).value().hi, ch};
  };
  std::vector<FanoutChild> out;
  for (const CharMass& entry : d.masses) {
    if (!entry.mass.is_zero() && fits(entry.ch)) out.push_back(child(entry.ch, entry.mass));
  }
  if (!d.end_base_weight.is_zero()) {
    for (const auto& [ch, count] : *d.support) {
      const bool listed = std::any_of(d.masses.begin(), d.masses.end(), [ch](const CharMass& m) { return m.ch == ch; });
      if (listed || !fits(ch)) continue;
      out.push_back(child(ch, interval_mul(d.end_base_weight, integer_ratio(count, d.base_total).value()).value()));
    }
  }
  std::sort(out.begin(), out.end(), [](const FanoutChild& a, const FanoutChild& b) {
    const auto order = compare_scaled(a.bound, b.bound);
    return order != 0 ? order > 0 : a.ch < b.ch;
  });
  return out;
}

TEST(FanoutBundle, RandomDistributionsYieldEveryChildOnceInOrder) {
  RandomDistribution random(0x5EED'F00D);
  int round = 0;
  for (const std::uint64_t room : {64u, 2u, 1u}) {
    for (const bool with_stream : {true, true, false}) {
      ++round;
      const NextCharDistribution d = random.make(with_stream);
      const ScaledInterval parent_probability = random.interval(8);
      const std::vector<FanoutChild> expected = children_by_definition(d, room, parent_probability);
      FanoutBundle bundle = make_fanout_bundle(0, 1, room, expected.size(), parent_probability);
      const Drained drained = drain(bundle, d);
      ASSERT_EQ(drained.failed_at, "") << "round " << round << ": " << drained.status.code();
      EXPECT_EQ(drained.children, expected) << "round " << round;
      // The bound a taken bundle is queued with covers every child it hands out later.
      for (std::size_t i = 0; i + 1 < drained.children.size(); ++i) {
        EXPECT_NE(compare_scaled(drained.queued_bounds[i], drained.children[i + 1].bound), std::strong_ordering::less)
            << "round " << round << ", take " << i;
      }
    }
  }
}

// Wide distributions, where a refill asks only the children with the largest masses: drained in
// full they still give every child once in the definition's order, ties by character included.
TEST(FanoutBundle, WideDistributionsYieldEveryChildInOrder) {
  RandomDistribution random(0xB16'F00D);
  for (const std::size_t listed : {17u, 100u, 600u}) {
    for (const std::uint64_t room : {64u, 1u}) {
      SCOPED_TRACE(std::to_string(listed) + " listed, room " + std::to_string(room));
      const NextCharDistribution d = random.make(true, listed);
      const ScaledInterval parent_probability = random.interval(8);
      const std::vector<FanoutChild> expected = children_by_definition(d, room, parent_probability);
      FanoutBundle bundle = make_fanout_bundle(0, 1, room, expected.size(), parent_probability);
      const Drained drained = drain(bundle, d);
      ASSERT_EQ(drained.failed_at, "") << drained.status.code();
      EXPECT_EQ(drained.children, expected);
    }
  }
}

// The heaviest count entries with mass, as a distribution lists them for the refills: by upper
// end descending, then by index.
HeaviestMasses heaviest_by_definition(const CharMassList& masses, std::size_t count) {
  HeaviestMasses out;
  for (std::uint32_t i = 0; i < masses.size(); ++i) {
    if (masses[i].mass.is_zero()) continue;
    ++out.with_mass[masses[i].ch < 0x10000 ? 0 : 1];
    out.first.push_back(i);
  }
  std::stable_sort(out.first.begin(), out.first.end(), [&masses](std::uint32_t a, std::uint32_t b) {
    return compare_scaled(masses[a].mass.hi, masses[b].mass.hi) > 0;
  });
  if (out.first.size() > count) out.first.resize(count);
  return out;
}

// A refill walks the distribution's heaviest entries instead of ordering every entry: however
// few they are, against a window of 16 and rooms that leave out the two-unit characters, the
// children are those of the walk over every entry, each once in order.
TEST(FanoutBundle, TheHeaviestEntriesGiveTheChildrenOfTheWalkOverEveryEntry) {
  RandomDistribution random(0x4EA7'F00D);
  struct Case {
    std::size_t listed;
    std::size_t heaviest;  // entries ordered ahead
    std::uint64_t room;
  };
  const Case cases[] = {
      {40, 0, 64},  {40, 1, 64},   {40, 5, 64},    {40, 5, 1},     {100, 16, 64}, {100, 17, 1},
      {100, 32, 64}, {600, 32, 64}, {600, 32, 1},  {600, 48, 2},   {17, 600, 64}, {600, 600, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listed) + " listed, " + std::to_string(c.heaviest) + " heaviest, room " +
                 std::to_string(c.room));
    NextCharDistribution d = random.make(true, c.listed);
    d.heaviest = heaviest_by_definition(d.masses, c.heaviest);
    const ScaledInterval parent_probability = random.interval(8);
    const std::vector<FanoutChild> expected = children_by_definition(d, c.room, parent_probability);
    FanoutBundle bundle = make_fanout_bundle(0, 1, c.room, expected.size(), parent_probability);
    const Drained drained = drain(bundle, d);
    ASSERT_EQ(drained.failed_at, "") << drained.status.code();
    EXPECT_EQ(drained.children, expected);
  }
}

// A distribution as the search gets it: the listed masses deferred (one listed step per layer,
// each at factor one), with the enclosures and the heaviest entries of those steps.
struct DeferredDist {
  std::vector<CharMassList> layers{};  // each ascending, without zero entries
  // A last step over a range: its base counts and the counts its filter takes out.
  std::optional<std::pair<CharCounts, FilteredFrequencies>> base_step{};
  std::size_t heaviest = 32;
  CharCounts support{};
  ScaledInterval end_base_weight = ScaledInterval::zero();
  std::uint64_t base_total = 64;
  ScaledInterval normaliser = ScaledInterval::one();

  NextCharDistribution make() const {
    std::vector<MassLayer> steps;
    for (const CharMassList& values : layers) {
      steps.push_back(MassLayer{MassLayer::Kind::listed, ScaledInterval::one(), values, {}, {}, {}});
    }
    if (base_step) {
      PrefixRange range;
      range.group = std::make_shared<const PrefixGroup>(PrefixGroup{base_step->first});
      range.excluded = base_step->second;
      steps.push_back(MassLayer{MassLayer::Kind::base, ScaledInterval::one(), {},
                                std::make_shared<const PrefixRange>(std::move(range)), {}, {}});
    }
    auto deferred = std::make_shared<DeferredMasses>(std::move(steps), base_total);
    auto enclosures = deferred->enclosures(heaviest, nullptr);
    EXPECT_TRUE(enclosures.has_value() && deferred->safe());
    NextCharDistribution d;
    d.masses = std::move(enclosures->masses);
    d.heaviest = std::move(enclosures->heaviest);
    d.deferred = std::move(deferred);
    d.support = std::make_shared<const CharCounts>(support);
    d.end_base_weight = end_base_weight;
    d.base_total = base_total;
    d.normaliser = normaliser;
    return d;
  }
};

// The same distribution with every mass summed.
NextCharDistribution resolved(const NextCharDistribution& d) {
  NextCharDistribution out = d;
  for (std::size_t i = 0; i < d.masses.size(); ++i) out.masses[i].mass = listed_mass(d, i, nullptr).value();
  out.deferred = nullptr;
  out.heaviest.reset();
  return out;
}

// Everything of a drain the search can see: the children, the head fields and head_resolved
// after each take (the bundle is queued with that bound), each refresh's window length and
// completeness, and where and how it failed.
struct Trace {
  std::vector<FanoutChild> children;
  std::vector<FanoutChild> queued;
  std::vector<bool> resolved;
  std::vector<std::pair<std::size_t, bool>> fills;
  std::string failed_at;
  std::string status;
  friend bool operator==(const Trace&, const Trace&) = default;
};

Trace trace_drain(FanoutBundle& bundle, const NextCharDistribution& distribution) {
  Trace out;
  const auto refresh = [&](const char* where) {
    const auto refreshed = refresh_bundle(bundle, distribution, nullptr);
    if (!refreshed) {
      out.failed_at = where;
      out.status = refreshed.error().code();
      return false;
    }
    out.fills.emplace_back(bundle.window_length, bundle.window_complete);
    return true;
  };
  if (!refresh("refresh")) return out;
  while (bundle.support > 0) {
    if (!bundle.head_resolved && !refresh("refresh")) return out;
    auto child = take_bundle_head(bundle, distribution, nullptr);
    if (!child) {
      out.failed_at = "take";
      out.status = child.error().code();
      return out;
    }
    out.children.push_back(*child);
    out.queued.push_back(bundle.head.child);
    out.resolved.push_back(bundle.head_resolved);
  }
  refresh("final");
  return out;
}

// count masses descending from 1/2 by character, spread over the listed characters from first.
CharMassList descending(std::uint32_t first, std::uint32_t count, std::uint32_t stride = 1) {
  CharMassList out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back({first + i * stride, exact(0.5 / (i + 1))});
  return out;
}

// The lazy fill works out each window entry only when it is reached; it must hand out what the
// eager fill hands out, step for step, wherever the children's order is close: equal masses, bounds
// that round to one value, more children than the window and than the heaviest entries, children
// the room leaves out, stream children between window children, refills after last_taken, and
// supports that disagree with the streams.
// Twenty equal masses: the cut of the first window falls in the tie.
DeferredDist twenty_equal_masses() {
  DeferredDist equal;
  for (std::uint32_t i = 0; i < 20; ++i) equal.layers.push_back({{0x4E00 + i, exact(0.03125)}});
  return equal;
}

// Masses one unit apart in the last place, the larger on the larger character: with the
// normaliser at 3/4 the two bounds of a pair often round to one value, and the smaller character
// must come first although its enclosure is visited second.
DeferredDist bounds_that_round_to_one_value() {
  DeferredDist rounded{.normaliser = exact(0.75)};
  CharMassList close;
  for (std::uint32_t i = 0; i < 12; ++i) {
    const double m = 1.5 + i * 0x1p-6;
    close.push_back({0x4E00 + 2 * i, exact(m)});
    close.push_back({0x4E01 + 2 * i, exact(std::nextafter(m, 2.0))});
  }
  rounded.layers.push_back(close);
  return rounded;
}

// Two steps whose sums cross: the first step orders the characters one way, the sum another.
DeferredDist crossing_steps() {
  DeferredDist crossing;
  crossing.layers.push_back(descending(0x4E00, 24));
  CharMassList reversed;
  for (std::uint32_t i = 0; i < 24; ++i) reversed.push_back({0x4E00 + i, exact(0.5 / (24 - i) + 0.001 * i)});
  crossing.layers.push_back(reversed);
  return crossing;
}

// A mass far below the largest has its enclosure raised to the sums' floor, up to the enclosure
// of the child before it.
DeferredDist loose_enclosure_behind_the_cursor() {
  const auto point = [](double significand, std::int64_t exponent) {
    return ScaledInterval::point(ScaledNumber{significand, exponent});
  };
  return {.layers = {{{0x4E00, exact(0.5)}, {0x4E01, point(1.5, -999)}, {0x4E02, point(1.5, -1500)},
                      {0x4E03, point(1.4, -999)}}}};
}

TEST(FanoutBundle, TheLazyFillHandsOutWhatTheEagerFillDoes) {
  struct Case {
    const char* name;
    DeferredDist d;
    std::uint64_t room = 64;
    int support_error = 0;          // added to the true number of children
    bool lazy_at_first = false;     // the first fill leaves some of its window unworked
    const char* failure = nullptr;  // what both fail with at the first refresh
    ScaledInterval parent = exact(0.5);
  };
  std::vector<Case> cases;

  cases.push_back({"twenty equal masses", twenty_equal_masses()});
  const DeferredDist rounded = bounds_that_round_to_one_value();
  cases.push_back({"bounds that round to one value", rounded});
  cases.push_back({"two steps", crossing_steps(), 64, 0, true});

  DeferredDist wide{.layers = {descending(0x4E00, 50, 3)}};
  cases.push_back({"more than 32 children", wide, 64, 0, true});
  DeferredDist few_heaviest{.layers = {descending(0x4E00, 40, 3)}, .heaviest = 5};
  cases.push_back({"past the heaviest entries", few_heaviest, 64, 0, true});
  DeferredDist no_heaviest{.layers = {descending(0x4E00, 20)}, .heaviest = 0};
  cases.push_back({"no heaviest entries", no_heaviest});
  // Past the heaviest entries the characters' order is not the masses' order.
  CharMassList shuffled;
  for (std::uint32_t i = 0; i < 40; ++i) shuffled.push_back({0x4E00 + i, exact(0.5 / (1 + (i * 17) % 40))});
  cases.push_back({"shuffled masses past the heaviest entries", {.layers = {shuffled}, .heaviest = 5}, 64, 0, true});

  // A mass far below the largest has its enclosure raised to the sums' floor, up to the enclosure
  // of the child before it (which the characters' order visits first): the window holds that
  // tiny child behind the cursor's entry while a child with a tighter enclosure and a larger mass
  // is still to visit.
  cases.push_back({"a loose enclosure behind the cursor", loose_enclosure_behind_the_cursor()});

  // Supplementary characters heavier than the rest, which one unit of room leaves out.
  DeferredDist supplementary{.layers = {descending(0x4E00, 20), descending(0x20000, 10)}};
  cases.push_back({"room of one unit", supplementary, 1, 0, true});
  cases.push_back({"room of two units", supplementary, 2, 0, true});
  DeferredDist supplementary_rest{.layers = {descending(0x4E00, 20), descending(0x20000, 10)}, .heaviest = 4};
  cases.push_back({"room of one unit past the heaviest entries", supplementary_rest, 1, 0, true});

  // Stream children between the window's: counts over 64 fall between the masses 1/2, 1/4, ...
  DeferredDist streamed{.layers = {descending(0x4E00, 30)},
                        .support = {{0x5000, 24}, {0x4E03, 20}, {0x5001, 12}, {0x5002, 5}, {0x5003, 1}},
                        .end_base_weight = exact(1)};
  cases.push_back({"stream children between window children", streamed, 64, 0, true});
  cases.push_back({"one child too many announced", streamed, 64, 1});
  cases.push_back({"one child too few announced", streamed, 64, -1});
  cases.push_back({"too few, no stream", wide, 64, -1});

  // A filter that names a character its group lacks makes that character's mass fail: it is the
  // fifth heaviest, which the eager fill sums at once and a lazy one would reach only later.
  DeferredDist failing{.layers = {descending(0x4E00, 20)}, .base_step = {{{{0x4E30, 4}}, {{0x4E04, 1}}}}};
  cases.push_back({"a mass that fails", failing, 64, 0, false, "validated integer filter subtraction"});
  // A parent so far down that the lightest child's bound leaves the exponent range, the others'
  // not: the eager fill forms that child at once.
  CharMassList lightest_fails = descending(0x4E00, 9);
  lightest_fails.push_back({0x4E10, ScaledInterval::point(ScaledNumber{1.0, -60})});
  const ScaledNumber far_down{1.0, std::numeric_limits<std::int64_t>::min() + 45};
  cases.push_back({"a child that fails", {.layers = {lightest_fails}}, 64, 0, false,
                   "scaled interval exponent is outside the supported i64 range", ScaledInterval::point(far_down)});

  bool rounded_tie_seen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NextCharDistribution d = c.d.make();
    const ScaledInterval parent = c.parent;
    if (c.failure != nullptr) {
      const std::uint64_t support = d.heaviest->with_mass[0];
      FanoutBundle eager = make_fanout_bundle(0, 1, c.room, support, parent, WindowFilling::eager);
      FanoutBundle lazy = make_fanout_bundle(0, 1, c.room, support, parent, WindowFilling::lazy);
      const Trace by_eager = trace_drain(eager, d);
      EXPECT_EQ(trace_drain(lazy, d), by_eager);
      EXPECT_EQ(by_eager.failed_at, "refresh");
      EXPECT_EQ(by_eager.status, c.failure);
      continue;
    }
    const std::vector<FanoutChild> expected = children_by_definition(resolved(d), c.room, parent);
    const std::uint64_t support = expected.size() + c.support_error;
    FanoutBundle eager = make_fanout_bundle(0, 1, c.room, support, parent, WindowFilling::eager);
    FanoutBundle lazy = make_fanout_bundle(0, 1, c.room, support, parent, WindowFilling::lazy);
    const Trace by_eager = trace_drain(eager, d);
    const Trace by_lazy = trace_drain(lazy, d);
    EXPECT_EQ(by_lazy, by_eager);
    EXPECT_EQ(by_lazy.children.size(), by_eager.children.size());
    EXPECT_EQ(characters(by_lazy.children), characters(by_eager.children));
    if (c.support_error == 0) {
      EXPECT_EQ(by_eager.failed_at, "") << by_eager.status;
      EXPECT_EQ(by_eager.children, expected);
    } else {
      EXPECT_EQ(by_eager.status, kDisagrees);
    }
    if (c.lazy_at_first) {
      FanoutBundle first = make_fanout_bundle(0, 1, c.room, support, parent);
      ASSERT_TRUE(refresh_bundle(first, d, nullptr).has_value());
      EXPECT_LT(first.window_ready, first.window_length);
    }
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
      rounded_tie_seen = rounded_tie_seen || (c.d.normaliser == rounded.normaliser &&
                                              compare_scaled(expected[i].bound, expected[i + 1].bound) == 0);
    }
  }
  // The fixture of close bounds must hold a tie, or it shows nothing.
  EXPECT_TRUE(rounded_tie_seen);
}

// A deferred distribution of two steps, with shared masses for ties, supplementary characters
// and, unless round is a multiple of 3, a stream; round also picks how many of the heaviest
// entries are ordered ahead.
DeferredDist random_deferred_dist(std::mt19937_64& random, int round) {
  const auto pick = [&random](std::uint64_t n) { return static_cast<std::uint32_t>(random() % n); };
  DeferredDist d{.heaviest = std::vector<std::size_t>{0, 3, 8, 32}[round % 4]};
  const ScaledInterval shared = exact(0.5 / (1 + pick(8)));
  for (int step = 0; step < 2; ++step) {
    std::vector<std::uint32_t> chars;
    for (std::uint32_t n = 10 + pick(60); chars.size() < n;) {
      const std::uint32_t ch = pick(5) == 0 ? 0x20000 + pick(40) : 0x4E00 + pick(200);
      if (std::find(chars.begin(), chars.end(), ch) == chars.end()) chars.push_back(ch);
    }
    std::sort(chars.begin(), chars.end());
    CharMassList values;
    for (const std::uint32_t ch : chars) {
      values.push_back({ch, pick(3) == 0 ? shared : exact(std::ldexp(1.0 + pick(1024) / 1024.0, -1 - pick(12)))});
    }
    d.layers.push_back(std::move(values));
  }
  for (std::uint32_t i = 0; i < 20; ++i) d.support.push_back({0x4E00 + 7 * i, 1 + pick(40)});
  std::sort(d.support.begin(), d.support.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  d.end_base_weight = round % 3 == 0 ? ScaledInterval::zero() : exact(0.25);
  return d;
}

// Random deferred distributions: the lazy fill hands out what the eager fill does, however many
// of the heaviest entries are ordered ahead and whatever the room.
TEST(FanoutBundle, RandomDeferredDistributionsFillLazilyAsEagerly) {
  std::mt19937_64 random(0x1A2F'F00D);
  for (int round = 0; round < 24; ++round) {
    const DeferredDist d = random_deferred_dist(random, round);
    const std::uint64_t room = std::vector<std::uint64_t>{64, 2, 1}[round % 3];
    SCOPED_TRACE("round " + std::to_string(round));
    const NextCharDistribution distribution = d.make();
    const ScaledInterval parent = exact(0.75);
    const std::vector<FanoutChild> expected = children_by_definition(resolved(distribution), room, parent);
    FanoutBundle eager = make_fanout_bundle(0, 1, room, expected.size(), parent, WindowFilling::eager);
    FanoutBundle lazy = make_fanout_bundle(0, 1, room, expected.size(), parent, WindowFilling::lazy);
    const Trace by_eager = trace_drain(eager, distribution);
    EXPECT_EQ(by_eager.failed_at, "") << by_eager.status;
    EXPECT_EQ(by_eager.children, expected);
    EXPECT_EQ(trace_drain(lazy, distribution), by_eager);
  }
}

// A drain as the search does it when a take leaves the next head to the bundle's next pop: the
// children, and after each take that leaves it unresolved, the key the bundle is queued with and
// the head the next refresh settles.
struct SettledDrain {
  std::vector<FanoutChild> children;
  std::vector<std::pair<FanoutLastTaken, FanoutChild>> keyed_heads;
  std::string status;  // "" or the first failure
};

SettledDrain drain_settling_when_popped(FanoutBundle& bundle, const NextCharDistribution& distribution) {
  SettledDrain out;
  std::optional<FanoutLastTaken> key;
  const auto refresh = [&] {
    const auto refreshed = refresh_bundle(bundle, distribution, nullptr);
    if (!refreshed) {
      out.status = refreshed.error().code();
      return false;
    }
    if (key && bundle.support > 0) out.keyed_heads.emplace_back(*key, bundle.head.child);
    key.reset();
    return true;
  };
  if (!refresh()) return out;
  while (bundle.support > 0) {
    if (!bundle.head_resolved && !refresh()) return out;
    auto child = take_bundle_head(bundle, distribution, nullptr);
    if (!child) {
      out.status = child.error().code();
      return out;
    }
    out.children.push_back(*child);
    if (!bundle.head_resolved) key = FanoutLastTaken{bundle.head.child.bound, bundle.head.child.ch};
  }
  refresh();
  return out;
}

// A take that leaves the next head to the next pop queues the bundle with a key that must order
// no later than that head, or the search would take another entry first; the children and the
// failures are those of settling at the take. The cases hold a lookahead heavier than the window's
// next child, ties of bounds between characters, enclosures looser than the masses and children
// past the heaviest entries.
TEST(FanoutBundle, ASettlingLeftToThePopIsQueuedNoLaterThanItsHead) {
  struct Case {
    std::string name;
    DeferredDist d;
    std::uint64_t room = 64;
  };
  std::vector<Case> cases;
  // Stream children between the window's: counts over 64 fall between the masses 1/2, 1/4, ...
  cases.push_back({"stream children between window children",
                   {.layers = {descending(0x4E00, 30)},
                    .support = {{0x5000, 24}, {0x4E03, 20}, {0x5001, 12}, {0x5002, 5}, {0x5003, 1}},
                    .end_base_weight = exact(1)}});
  // The enclosures' order is not the masses'.
  cases.push_back({"two steps", crossing_steps()});
  cases.push_back({"twenty equal masses", twenty_equal_masses()});
  // The next head may tie the bound of the next child's upper end with a smaller character than
  // the child kept.
  cases.push_back({"bounds that round to one value", bounds_that_round_to_one_value()});
  cases.push_back({"past the heaviest entries", {.layers = {descending(0x4E00, 40, 3)}, .heaviest = 5}});
  // A mass far below the largest has its enclosure raised to the sums' floor: the walk keeps that
  // tiny child while a child with a larger mass is still to visit.
  cases.push_back({"a loose enclosure behind the cursor", loose_enclosure_behind_the_cursor()});
  std::mt19937_64 random(0x5E77'1ED0);
  for (int round = 0; round < 24; ++round) {
    cases.push_back({"random " + std::to_string(round), random_deferred_dist(random, round),
                     std::vector<std::uint64_t>{64, 2, 1}[round % 3]});
  }

  std::size_t keyed = 0;
  std::size_t keyed_by_lookahead = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NextCharDistribution d = c.d.make();
    const ScaledInterval parent = exact(0.75);
    const std::uint64_t support = children_by_definition(resolved(d), c.room, parent).size();
    FanoutBundle at_take = make_fanout_bundle(0, 1, c.room, support, parent);
    FanoutBundle when_popped = make_fanout_bundle(0, 1, c.room, support, parent);
    when_popped.settling = HeadSettling::when_popped;
    const Trace expected = trace_drain(at_take, d);
    const SettledDrain drained = drain_settling_when_popped(when_popped, d);
    EXPECT_EQ(drained.status, expected.status);
    EXPECT_EQ(drained.children, expected.children);
    for (const auto& [key, head] : drained.keyed_heads) {
      EXPECT_FALSE(orders_before_key(head, key)) << "head " << head.ch << " before key " << key.ch;
      keyed_by_lookahead += key.ch != 0 ? 1 : 0;
    }
    keyed += drained.keyed_heads.size();
  }
  // Without keys left to a pop, or without a lookahead among them, the table shows nothing.
  EXPECT_GT(keyed, 20u);
  EXPECT_GT(keyed_by_lookahead, 0u);
}

// Masses near the ends of the exponent range: the children are all computed in character order,
// so one that cannot be computed fails the refill as it always did, whatever its mass.
TEST(FanoutBundle, ExtremeExponentsStillFailAtTheFirstChildThatCannotBeComputed) {
  constexpr std::int64_t kFar = std::int64_t{1} << 61;
  const std::int64_t kTop = std::numeric_limits<std::int64_t>::max() - 2;
  struct Case {
    const char* name;
    std::vector<CharMass> masses;
    ScaledInterval parent;
    const char* failure;  // nullptr: the definition's order
  };
  const ScaledInterval normaliser{{1.0, 0}, {1.5, 0}};
  const Case cases[] = {
      {"far but computable", {{0x4E00, {{1.0, kFar}, {1.5, kFar}}}, {0x4E01, {{1.0, -3}, {1.25, -3}}}},
       ScaledInterval::one(), nullptr},
      {"a small child that overflows",
       {{0x4E00, {{1.0, 0}, {1.5, 0}}}, {0x4E01, {{1.0, -40}, {1.0, -40}}}, {0x4E02, {{1.0, kTop}, {1.0, kTop}}}},
       ScaledInterval::one(), "scaled interval exponent is outside the supported i64 range"},
      {"a parent far below", {{0x4E00, {{1.0, -40}, {1.5, -40}}}, {0x4E01, {{1.0, -50}, {1.0, -50}}}},
       {{1.0, -kTop}, {1.0, -kTop}}, "scaled interval exponent is outside the supported i64 range"},
  };
  // Twenty ordinary children fill the window before the one that underflows, which has the
  // smallest mass of all.
  Case underflow{"the smallest child underflows", {}, ScaledInterval::one(),
                 "scaled interval exponent is outside the supported i64 range"};
  for (std::uint32_t i = 0; i < 20; ++i) underflow.masses.push_back({0x4E00 + i, {{1.0 + i * 0x1p-8, -1}, {1.25 + i * 0x1p-8, -1}}});
  underflow.masses.push_back({0x4F00, {{1.0, std::numeric_limits<std::int64_t>::min() + 1}, {1.0, -1200}}});
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(underflow);
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    NextCharDistribution d;
    d.masses = c.masses;
    d.normaliser = c.name == underflow.name ? ScaledInterval{{1.0, 1}, {1.5, 1}} : normaliser;
    FanoutBundle bundle = make_fanout_bundle(0, 1, 64, c.masses.size(), c.parent);
    if (c.failure != nullptr) {
      const auto refreshed = refresh_bundle(bundle, d, nullptr);
      ASSERT_FALSE(refreshed.has_value());
      EXPECT_EQ(refreshed.error().code(), c.failure);
      continue;
    }
    const Drained drained = drain(bundle, d);
    ASSERT_EQ(drained.failed_at, "") << drained.status.code();
    EXPECT_EQ(drained.children, children_by_definition(d, 64, c.parent));
  }
}

}  // namespace
}  // namespace tavn
