// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/deferred_masses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavn {
namespace {

constexpr std::uint64_t kTotal = 1000;

ScaledInterval point(double significand, std::int64_t exponent) { return ScaledInterval::point({significand, exponent}); }

MassLayer listed(ScaledInterval factor, CharMassList values) {
  MassLayer layer;
  layer.kind = MassLayer::Kind::listed;
  layer.factor = factor;
  layer.values = std::move(values);
  return layer;
}

MassLayer base(MassLayer::Kind kind, ScaledInterval factor, CharCounts groups, FilteredFrequencies excluded = {}) {
  auto group = std::make_shared<PrefixGroup>();
  group->groups = std::move(groups);
  auto range = std::make_shared<PrefixRange>();
  range->group = std::move(group);
  range->excluded = std::move(excluded);
  MassLayer layer;
  layer.kind = kind;
  layer.factor = factor;
  layer.range = std::move(range);
  return layer;
}

struct Gathered {
  PredictionResult<MassEnclosures> enclosures;
  bool safe = false;
  std::vector<std::uint8_t> base_counted{};
  std::array<std::uint64_t, 2> base_listed{};
  bool lazy = false;
  std::vector<CharMass> heavy_entries{};  // a lazy listing's heaviest entries, as it gave them
};

Gathered gather(const std::vector<MassLayer>& layers, std::size_t heaviest, SlotGathering gathering,
                std::uint64_t total = kTotal) {
  DeferredMasses deferred(layers, total);
  Gathered out{deferred.enclosures(heaviest, nullptr, gathering)};
  out.safe = deferred.safe();
  // Read before a lazy listing is made whole, which counts again.
  const std::array<std::uint64_t, 2> base_listed = deferred.base_listed();
  if (out.enclosures && deferred.lists_lazily()) {
    // A lazy listing knows its heaviest entries and lists every character once made whole.
    EXPECT_TRUE(out.enclosures->masses.empty());
    for (const std::uint32_t i : out.enclosures->heaviest.first) out.heavy_entries.push_back(deferred.entry(i));
    const auto whole = deferred.whole_listing();
    EXPECT_TRUE(whole.has_value());
    if (whole) {
      EXPECT_EQ(deferred.listed_count(), (*whole)->size());
      for (const CharMass& entry : **whole) EXPECT_TRUE(deferred.lists(entry.ch));
      out.enclosures->masses = **whole;
      for (std::size_t k = 0; k < out.heavy_entries.size(); ++k) {
        EXPECT_EQ(out.heavy_entries[k], (**whole)[out.enclosures->heaviest.first[k]]);
      }
    }
    out.lazy = true;
  }
  if (!layers.empty() && layers.back().kind == MassLayer::Kind::tracked_base) {
    const PrefixGroup& group = *layers.back().range->group;
    if (out.enclosures && deferred.counts_group(group)) {
      // Whether the tracked group counts each listed character, read from the group itself.
      for (const CharMass& entry : out.enclosures->masses) {
        const auto at = std::ranges::find(group.groups, entry.ch, [](const auto& count) { return count.first; });
        out.base_counted.push_back(at != group.groups.end() && at->second != 0);
      }
      out.base_listed = base_listed;
      EXPECT_EQ(deferred.base_listed(), base_listed);
    }
  }
  return out;
}

// The listing the enclosures gave, made whole first when they left it lazy. A lazy listing's
// heaviest entries are asked for their masses before, so that the masses kept for them then
// carry over into the whole listing.
const CharMassList& listing_of(const DeferredMasses& deferred, const MassEnclosures& enclosures,
                               const std::vector<MassLayer>& reference);

void expect_same(const Gathered& dense, const Gathered& merged) {
  ASSERT_EQ(dense.enclosures.has_value(), merged.enclosures.has_value());
  EXPECT_EQ(dense.safe, merged.safe);
  EXPECT_EQ(dense.base_counted, merged.base_counted);
  EXPECT_EQ(dense.base_listed, merged.base_listed);
  // The counts by width are those of the characters counted one by one.
  if (merged.enclosures) {
    std::array<std::uint64_t, 2> by_width{};
    for (std::size_t i = 0; i < merged.base_counted.size(); ++i) {
      by_width[merged.enclosures->masses[i].ch < 0x10000 ? 0 : 1] += merged.base_counted[i];
    }
    EXPECT_EQ(merged.base_listed, by_width);
  }
  if (!merged.enclosures) {
    EXPECT_EQ(dense.enclosures.error().category, merged.enclosures.error().category);
    EXPECT_EQ(dense.enclosures.error().text, merged.enclosures.error().text);
    return;
  }
  EXPECT_EQ(dense.enclosures->masses, merged.enclosures->masses);
  EXPECT_EQ(dense.enclosures->heaviest.first, merged.enclosures->heaviest.first);
  EXPECT_EQ(dense.enclosures->heaviest.with_mass, merged.enclosures->heaviest.with_mass);
  EXPECT_EQ(dense.enclosures->heaviest.in_safe_range, merged.enclosures->heaviest.in_safe_range);
}

// Against the top exponent 2 of these layers a term of 1 is 2^-2 and one of 2^-53 is half its
// last place: added to the large one first each small term is lost, added to each other first
// they are not. So a character's sum tells the order its terms were added in.
const ScaledInterval kOne = point(1.0, 0);
const ScaledInterval kHalfPlace = point(1.0, -53);

struct LayerCase {
  std::string name;
  std::vector<MassLayer> layers;
  std::size_t heaviest = 32;
};

std::vector<LayerCase> layer_cases() {
  return {
      {"equal characters in several steps, the large term first",
       {listed(kOne, {{0x4E00, kOne}, {0x4E01, kHalfPlace}}), listed(kOne, {{0x4E00, kHalfPlace}, {0x4E01, kHalfPlace}}),
        listed(kOne, {{0x4E00, kHalfPlace}, {0x4E01, kOne}, {0x4E02, kOne}})}},
      {"equal characters in listed and base steps",
       {listed(kOne, {{0x4E00, kHalfPlace}}), base(MassLayer::Kind::base, kOne, {{0x4E00, 500}, {0x4E03, 250}}),
        listed(kOne, {{0x4E00, kHalfPlace}, {0x4E03, kHalfPlace}})}},
      {"a character beyond U+FFFF among the others",
       {listed(kOne, {{0x4E00, kOne}, {0x20000, kOne}}), listed(kOne, {{0x4E00, kHalfPlace}, {0x20000, kHalfPlace}}),
        listed(kOne, {{0x4E00, kHalfPlace}})}},
      {"a tracked last step, its filtered characters listed by no other step",
       {listed(kOne, {{0x4E00, kHalfPlace}, {0x4E05, kOne}}), listed(kOne, {{0x4E00, kHalfPlace}}),
        base(MassLayer::Kind::tracked_base, kOne, {{0x4E00, 600}, {0x4E04, 30}, {0x4E05, 20}, {0x4E06, 10}},
             {{0x4E04, 30}, {0x4E06, 4}})}},
      {"a tracked step filtering a character beyond U+FFFF",
       {listed(kOne, {{0x4E00, kOne}}), base(MassLayer::Kind::tracked_base, kOne, {{0x4E00, 5}, {0x20001, 9}}, {{0x20001, 2}})}},
      {"empty steps, a fully filtered base step and a step of zero factor",
       {listed(kOne, {}), base(MassLayer::Kind::base, kOne, {{0x4E07, 3}}, {{0x4E07, 3}}),
        listed(ScaledInterval::zero(), {{0x4E00, kOne}, {0x4E08, kOne}}), listed(kOne, {{0x4E00, kOne}}), listed(kOne, {})}},
      {"no steps", {}},
      {"more characters than are kept heaviest, with equal masses",
       {listed(kOne, {{0x41, kOne}, {0x42, kOne}, {0x43, kHalfPlace}, {0x44, kOne}}),
        listed(kOne, {{0x42, kHalfPlace}, {0x43, kOne}})},
       2},
      {"a filter taking more than the base count",
       {listed(kOne, {{0x4E00, kOne}}), base(MassLayer::Kind::base, kOne, {{0x4E00, 2}}, {{0x4E00, 3}})}},
  };
}

TEST(DeferredMasses, DenseGatheringGivesTheMergedBitsForEveryLayerSet) {
  for (const LayerCase& c : layer_cases()) {
    SCOPED_TRACE(c.name);
    // Twice each, so that what one distribution leaves in the table would show in the next.
    for (int round = 0; round < 2; ++round) {
      expect_same(gather(c.layers, c.heaviest, SlotGathering::dense), gather(c.layers, c.heaviest, SlotGathering::merged));
    }
  }
}

// The listed steps' values lent as a kept list is, held with their upper ends when those fit.
struct LentValues {
  CharMassList list;
  std::vector<UpperEnd> ends;
};

std::vector<MassLayer> lent_with_upper_ends(std::vector<MassLayer> layers) {
  for (MassLayer& layer : layers) {
    if (layer.kind != MassLayer::Kind::listed || layer.values.empty()) continue;
    auto held = std::make_shared<LentValues>(LentValues{std::move(layer.values), {}});
    held->ends.resize(held->list.size());
    layer.values.clear();
    layer.lent = held->list;
    layer.lent_ends = keep_upper_ends(held->list, held->ends).value_or(KeptUpperEnds{});
    layer.holder = std::move(held);
  }
  return layers;
}

// A lent list read through its kept upper ends gives the bits, the heaviest and the safety of the
// list read whole: its extremes decide the top and the safe range as its entries would.
TEST(DeferredMasses, ALentListReadThroughItsUpperEndsGivesTheListsOwnBits) {
  constexpr std::int64_t kEdge = std::int64_t{1} << 50;
  std::vector<LayerCase> cases = layer_cases();
  cases.push_back({"a lent list's upper end sets the top",
                   {listed(kOne, {{0x4E00, kOne}}), listed(kOne, {{0x4E00, point(1.5, 40)}, {0x4E01, kHalfPlace}})}});
  cases.push_back({"a lower end far below, under an upper end that fits",
                   {listed(kOne, {{0x4E00, kOne}}),
                    listed(kOne, {{0x4E01, ScaledInterval{{1.0, -kEdge}, {1.0, 0}}}, {0x4E02, kHalfPlace}})}});
  cases.push_back({"an upper end beyond 32 bits, not kept",
                   {listed(kOne, {{0x4E00, kOne}}), listed(kOne, {{0x4E01, point(1.0, std::int64_t{1} << 40)}})}});
  std::size_t kept = 0;
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MassLayer> lent = lent_with_upper_ends(c.layers);
    for (const MassLayer& layer : lent) kept += layer.lent_ends.ends.empty() ? 0 : 1;
    for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
      expect_same(gather(lent, c.heaviest, gathering), gather(c.layers, c.heaviest, gathering));
    }
  }
  EXPECT_GT(kept, 0u) << "no list was read through its upper ends";
  // Nothing is kept of a list whose upper end leaves 32 bits, and the list is read whole.
  EXPECT_TRUE(lent_with_upper_ends(cases.back().layers)[1].lent_ends.ends.empty());
}

TEST(DeferredMasses, SumsAreTakenInStepOrder) {
  // The large term first loses both half places; had the small ones been added first they would
  // have made one whole last place.
  const std::vector<MassLayer> layers = layer_cases()[0].layers;
  for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
    const Gathered g = gather(layers, 32, gathering);
    ASSERT_TRUE(g.enclosures.has_value());
    const CharMassList& masses = g.enclosures->masses;
    ASSERT_EQ(masses.size(), 3u);
    EXPECT_EQ(masses[0].mass.hi, masses[2].mass.hi);
    EXPECT_NE(masses[0].mass.hi, masses[1].mass.hi);
  }
}

TEST(DeferredMasses, AFailedOrRefusedGatheringLeavesNothingForTheNext) {
  // 0x4E10 carried mass in the steps before; here only a step of zero factor lists it.
  const std::vector<MassLayer> next = {listed(kOne, {{0x4E12, kHalfPlace}}),
                                       listed(ScaledInterval::zero(), {{0x4E10, kOne}})};
  const std::vector<std::vector<MassLayer>> left_over = {
      // Fails in its second step, after the first has added its terms.
      {listed(kOne, {{0x4E10, kOne}, {0x4E11, kOne}}), base(MassLayer::Kind::base, kOne, {{0x4E00, 2}}, {{0x4E00, 3}})},
      // Goes the merged way at its last term.
      {listed(kOne, {{0x4E10, kOne}, {0x4E11, kOne}, {0x20000, kOne}})},
      // Fails in the tracked step at its first character, with the others still to be read.
      {listed(kOne, {{0x4E10, kOne}, {0x4E11, kOne}}),
       base(MassLayer::Kind::tracked_base, kOne, {{0x4E10, 2}}, {{0x4E10, 3}})},
  };
  for (const auto& first : left_over) {
    (void)gather(first, 32, SlotGathering::dense);
    const Gathered dense = gather(next, 32, SlotGathering::dense);
    expect_same(dense, gather(next, 32, SlotGathering::merged));
    ASSERT_TRUE(dense.enclosures.has_value());
    ASSERT_EQ(dense.enclosures->masses.size(), 2u);
    EXPECT_TRUE(dense.enclosures->masses[0].mass.is_zero());
  }
  // And a gathering that completes leaves nothing either.
  (void)gather({listed(kOne, {{0x4E10, kOne}})}, 32, SlotGathering::dense);
  const Gathered dense = gather(next, 32, SlotGathering::dense);
  ASSERT_TRUE(dense.enclosures.has_value());
  ASSERT_EQ(dense.enclosures->masses.size(), 2u);
  EXPECT_TRUE(dense.enclosures->masses[0].mass.is_zero());
}

// A group large enough for the tracked step to read its counts from a table: every character
// from 0x4E00 on, the counts set by seed so that two groups disagree on each one.
std::vector<MassLayer> large_tracked(std::uint64_t seed) {
  CharCounts groups;
  for (std::uint32_t i = 0; i < 1500; ++i) groups.emplace_back(0x4E00 + i, 1 + (i * 7 + seed) % 97);
  groups.emplace_back(0x20000, 5);
  return {listed(kOne, {{0x4E00, kHalfPlace}, {0x4E10, kOne}, {0x5000, kOne}, {0x9000, kOne}}),
          listed(kOne, {{0x4E10, kHalfPlace}}),
          base(MassLayer::Kind::tracked_base, kOne, std::move(groups), {{0x4E20, 3}, {0x5001, 1}})};
}

TEST(DeferredMasses, ATrackedStepOverLargeGroupsReadsEachGroupsOwnCounts) {
  const std::vector<MassLayer> first = large_tracked(0);
  const std::vector<MassLayer> second = large_tracked(40);
  // Alternating groups, and a group made after the one before was freed (which may take its
  // address): a table kept for another group would give this one wrong counts.
  for (const auto* layers : {&first, &second, &first, &second}) {
    expect_same(gather(*layers, 32, SlotGathering::dense), gather(*layers, 32, SlotGathering::merged));
  }
  for (std::uint64_t seed = 1; seed < 4; ++seed) {
    const std::vector<MassLayer> fresh = large_tracked(seed);
    expect_same(gather(fresh, 32, SlotGathering::dense), gather(fresh, 32, SlotGathering::merged));
  }
  // The same group over other totals: each count's share must be of the total asked.
  for (const std::uint64_t total : {kTotal, std::uint64_t{100000}, std::uint64_t{250000}, kTotal}) {
    SCOPED_TRACE(total);
    expect_same(gather(first, 32, SlotGathering::dense, total), gather(first, 32, SlotGathering::merged, total));
  }
}

// Over a large tracked group the dense gathering lists lazily: only the heaviest entries are
// worked out, and the whole listing is made when it is asked for. What it gives must be what the
// merged gathering gives listing every character: the heaviest in the same order (equal masses by
// character), the counts, the filter's failure, and which characters are listed.
TEST(DeferredMasses, ALazyListingGivesWhatTheWholeListingGives) {
  CharCounts equal;
  for (std::uint32_t i = 0; i < 1200; ++i) equal.emplace_back(0x4E00 + i, 5);
  const std::vector<MassLayer> ties = {
      listed(kOne, {{0x4E01, kOne}, {0x4E03, kOne}, {0x4E05, kOne}, {0x4E07, kHalfPlace}}),
      base(MassLayer::Kind::tracked_base, kOne, equal, {{0x4E09, 5}})};
  std::vector<MassLayer> fault = large_tracked(2);
  fault.back() = base(MassLayer::Kind::tracked_base, kOne, fault.back().range->group->groups, {{0x4E10, 1000}});
  const std::pair<const char*, std::vector<MassLayer>> cases[] = {
      {"equal masses", ties}, {"a filter taking more than a base count", fault}, {"a large group", large_tracked(5)}};
  for (const auto& [name, layers] : cases) {
    SCOPED_TRACE(name);
    for (const std::size_t heaviest : {std::size_t{1}, std::size_t{2}, std::size_t{8}}) {
      SCOPED_TRACE(heaviest);
      const Gathered dense = gather(layers, heaviest, SlotGathering::dense);
      expect_same(dense, gather(layers, heaviest, SlotGathering::merged));
      EXPECT_EQ(dense.lazy, dense.enclosures.has_value());
    }
  }
  DeferredMasses deferred(ties, kTotal);
  ASSERT_TRUE(deferred.enclosures(2, nullptr).has_value());
  ASSERT_TRUE(deferred.lists_lazily());
  EXPECT_TRUE(deferred.lists(0x4E09));   // filtered whole, listed with no mass
  EXPECT_FALSE(deferred.lists(0x4DFF));  // in no step
}

// Each character's mass summed over every step in order, as the distribution sums them all at
// once: the reference the deferred sums must give bit for bit.
PredictionResult<ScaledInterval> every_step_mass(const std::vector<MassLayer>& layers, std::uint32_t ch) {
  ScaledInterval sum;
  for (const MassLayer& layer : layers) {
    ScaledInterval value;
    if (layer.kind == MassLayer::Kind::listed) {
      const auto at = std::ranges::find(layer.values, ch, &CharMass::ch);
      if (at == layer.values.end()) continue;
      value = at->mass;
    } else {
      std::uint64_t count = 0;
      for (const auto& [c, n] : layer.range->group->groups) count = c == ch ? n : count;
      const auto excluded = layer.range->excluded.find(ch);
      const std::uint64_t taken = excluded == layer.range->excluded.end() ? 0 : excluded->second;
      if (taken > count) return prediction_fail("validated integer filter subtraction");
      if (taken == count) continue;
      auto share = integer_ratio(count - taken, kTotal);
      if (!share) return share;
      value = *share;
    }
    if (auto added = interval_add_product_cancellable(sum, layer.factor, value, nullptr); !added) {
      return std::unexpected(added.error());
    }
  }
  return sum;
}

const CharMassList& listing_of(const DeferredMasses& deferred, const MassEnclosures& enclosures,
                               const std::vector<MassLayer>& reference) {
  if (!deferred.lists_lazily()) return enclosures.masses;
  for (const std::uint32_t i : enclosures.heaviest.first) {
    const CharMass& entry = deferred.entry(i);
    const auto expected = every_step_mass(reference, entry.ch);
    const auto got = deferred.mass(i, entry.ch, nullptr);
    EXPECT_EQ(got.has_value(), expected.has_value());
    if (got && expected) {
      EXPECT_EQ(*got, *expected);
    }
  }
  return **deferred.whole_listing();
}

// Steps enough that a character listed only after the 64th is still summed.
std::vector<MassLayer> many_steps() {
  std::vector<MassLayer> layers;
  for (std::uint32_t k = 0; k < 70; ++k) {
    layers.push_back(listed(point(1.0, -static_cast<std::int64_t>(k)), {{0x4E00 + k % 5, point(1.5, -2)}}));
  }
  layers.push_back(listed(kOne, {{0x4E00, kHalfPlace}, {0x4E09, kOne}}));
  return layers;
}

std::vector<LayerCase> mass_cases() {
  std::vector<LayerCase> cases = layer_cases();
  cases.push_back({"more than 64 steps", many_steps()});
  cases.push_back({"a tracked step over a large group", large_tracked(3)});
  cases.push_back({"a base step filtering a character its group does not count, listed by another step",
                   {listed(kOne, {{0x4E00, kOne}, {0x4E01, kOne}}),
                    base(MassLayer::Kind::base, kOne, {{0x4E00, 4}}, {{0x4E00, 1}, {0x4E01, 2}})}});
  return cases;
}

// Each mass is the sum over the steps' own entries, lists owned or lent and sought through their
// kept upper ends alike.
TEST(DeferredMasses, EachMassIsTheSumOverEveryStep) {
  for (const LayerCase& c : mass_cases()) {
    SCOPED_TRACE(c.name);
    const std::pair<const char*, std::vector<MassLayer>> forms[] = {{"owned", c.layers},
                                                                    {"lent", lent_with_upper_ends(c.layers)}};
    for (const auto& [form, layers] : forms) {
      SCOPED_TRACE(form);
      for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
        DeferredMasses deferred(layers, kTotal);
        const auto enclosures = deferred.enclosures(c.heaviest, nullptr, gathering);
        if (!enclosures || !deferred.safe()) continue;
        const CharMassList& masses = listing_of(deferred, *enclosures, c.layers);
        // Asked in reverse, so that nothing depends on the order of the questions, then again in
        // order, when each one answers from what was kept for it.
        std::vector<std::size_t> asked;
        for (std::size_t i = masses.size(); i-- > 0;) asked.push_back(i);
        for (std::size_t i = 0; i < masses.size(); ++i) asked.push_back(i);
        for (const std::size_t i : asked) {
          SCOPED_TRACE(masses[i].ch);
          const auto expected = every_step_mass(c.layers, masses[i].ch);
          const auto got = deferred.mass(i, masses[i].ch, nullptr);
          ASSERT_EQ(got.has_value(), expected.has_value());
          if (!expected) {
            EXPECT_EQ(got.error().text, expected.error().text);
            continue;
          }
          EXPECT_EQ(*got, *expected);
          EXPECT_EQ(masses[i].mass.is_zero(), expected->is_zero());
        }
      }
    }
  }
}

// States that back off to one row lend its kept list in several steps, under their own factors:
// the enclosures take the list once under the factors' sum, while each mass still sums every
// step in order.
TEST(DeferredMasses, StepsLendingOneListEncloseAndSumEveryStep) {
  const CharMassList shared = {{0x4E00, kOne}, {0x4E01, point(1.5, -3)}, {0x4E05, kHalfPlace}};
  const ScaledInterval factors[] = {point(1.25, -1), point(1.75, -4), ScaledInterval::zero(), point(1.0, 3)};
  std::vector<MassLayer> owned;
  for (const ScaledInterval& factor : factors) {
    owned.push_back(listed(factor, shared));
    owned.push_back(listed(kOne, {{0x4E01, kHalfPlace}, {0x4E03, kOne}}));
  }
  owned.push_back(base(MassLayer::Kind::tracked_base, kOne, {{0x4E00, 5}, {0x4E05, 9}}, {{0x4E05, 2}}));
  // The same steps with every shared list lent from one holder.
  auto held = std::make_shared<LentValues>(LentValues{shared, std::vector<UpperEnd>(shared.size())});
  const KeptUpperEnds ends = keep_upper_ends(held->list, held->ends).value_or(KeptUpperEnds{});
  std::vector<MassLayer> lent = owned;
  for (std::size_t k = 0; k < lent.size(); k += 2) {
    lent[k].values.clear();
    lent[k].lent = held->list;
    lent[k].lent_ends = ends;
    lent[k].holder = held;
  }
  for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
    SCOPED_TRACE(gathering == SlotGathering::dense ? "dense" : "merged");
    expect_same(gather(lent, 32, gathering), gather(lent, 32, SlotGathering::merged));
    DeferredMasses deferred(lent, kTotal);
    const auto enclosures = deferred.enclosures(32, nullptr, gathering);
    ASSERT_TRUE(enclosures.has_value());
    ASSERT_TRUE(deferred.safe());
    const CharMassList& masses = listing_of(deferred, *enclosures, owned);
    ASSERT_EQ(masses.size(), 4u);
    for (std::size_t i = 0; i < masses.size(); ++i) {
      const CharMass& entry = masses[i];
      SCOPED_TRACE(entry.ch);
      const auto expected = every_step_mass(owned, entry.ch);
      ASSERT_TRUE(expected.has_value());
      const auto got = deferred.mass(i, entry.ch, nullptr);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, *expected);
      ASSERT_FALSE(expected->is_zero());
      EXPECT_TRUE(compare_scaled(entry.mass.hi, expected->hi) >= 0) << "an enclosure below its mass";
    }
  }
}

// A listed step's list lent under a scale still to take, with a second lent list added: the kept
// lists of a state's two rows.
struct ScaledValues {
  LentValues lent;
  LentValues added;
};

std::vector<MassLayer> scaled_and_added(std::vector<MassLayer> layers, const ScaledInterval& scale) {
  for (MassLayer& layer : layers) {
    if (layer.kind != MassLayer::Kind::listed || layer.values.empty()) continue;
    // Every other character again, and one past the last, that the lent list lacks.
    CharMassList added;
    for (std::size_t i = 0; i < layer.values.size(); i += 2) added.push_back({layer.values[i].ch, point(1.75, -3)});
    added.push_back({layer.values.back().ch + 1, point(1.5, -4)});
    auto held = std::make_shared<ScaledValues>(ScaledValues{{std::move(layer.values), {}}, {std::move(added), {}}});
    for (LentValues* list : {&held->lent, &held->added}) list->ends.resize(list->list.size());
    layer.values.clear();
    layer.lent = held->lent.list;
    layer.lent_ends = keep_upper_ends(held->lent.list, held->lent.ends).value_or(KeptUpperEnds{});
    layer.scaled = ScaledLentList{scale, held->added.list, held, {}};
    layer.scaled->added_ends = keep_upper_ends(held->added.list, held->added.ends).value_or(KeptUpperEnds{});
    layer.holder = std::move(held);
  }
  return layers;
}

// The same steps with each scaled list written out whole, as the copying projection makes it.
std::vector<MassLayer> written_out(std::vector<MassLayer> layers) {
  for (MassLayer& layer : layers) {
    if (!layer.scaled) continue;
    layer.values = *scaled_lent_list(layer.lent, *layer.scaled, nullptr);
    layer.lent = {};
    layer.lent_ends = {};
    layer.scaled.reset();
  }
  return layers;
}

// A step whose list waits on its scale lists the characters of both its lists, each enclosure
// above its mass, and gives each mass the bits of the list written out.
TEST(DeferredMasses, AScaledListWithAnAddedOneGivesTheBitsOfTheListWrittenOut) {
  for (const LayerCase& c : mass_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<MassLayer> scaled = scaled_and_added(c.layers, ScaledInterval{{1.25, -1}, {1.25000001, -1}});
    const std::vector<MassLayer> reference = written_out(scaled);
    for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
      DeferredMasses deferred(scaled, kTotal);
      const auto enclosures = deferred.enclosures(c.heaviest, nullptr, gathering);
      const Gathered whole = gather(reference, c.heaviest, gathering);
      ASSERT_EQ(enclosures.has_value(), whole.enclosures.has_value());
      if (!enclosures) continue;
      EXPECT_EQ(deferred.safe(), whole.safe);
      if (!deferred.safe()) continue;
      const CharMassList& masses = listing_of(deferred, *enclosures, reference);
      ASSERT_EQ(masses.size(), whole.enclosures->masses.size());
      for (std::size_t i = 0; i < masses.size(); ++i) {
        SCOPED_TRACE(masses[i].ch);
        ASSERT_EQ(masses[i].ch, whole.enclosures->masses[i].ch);
        const auto expected = every_step_mass(reference, masses[i].ch);
        const auto got = deferred.mass(i, masses[i].ch, nullptr);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (!expected) continue;
        EXPECT_EQ(*got, *expected);
        EXPECT_EQ(masses[i].mass.is_zero(), expected->is_zero());
        EXPECT_TRUE(compare_scaled(masses[i].mass.hi, expected->hi) >= 0);
      }
    }
  }
}

// The slots are made without initialising them, so each must be written whole: a field left as
// it was would answer a mass from a stale "already asked" note or seek in the wrong steps. Memory
// of the slots' size is freed dirty first, so that the allocator is likely to hand it back.
TEST(DeferredMasses, SlotsOverDirtyMemoryAnswerEachMassFromItsOwnSteps) {
  for (const LayerCase& c : mass_cases()) {
    SCOPED_TRACE(c.name);
    for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
      const auto listed_count = DeferredMasses(c.layers, kTotal).enclosures(c.heaviest, nullptr, gathering);
      if (!listed_count || listed_count->masses.empty()) continue;
      const std::size_t bytes = listed_count->masses.size() * sizeof(DeferredSlot);
      {
        auto dirty = std::make_unique<unsigned char[]>(bytes);
        volatile unsigned char* written = dirty.get();
        for (std::size_t k = 0; k < bytes; ++k) written[k] = 0xFF;
      }
      DeferredMasses deferred(c.layers, kTotal);
      const auto enclosures = deferred.enclosures(c.heaviest, nullptr, gathering);
      ASSERT_TRUE(enclosures.has_value());
      if (!deferred.safe()) continue;
      const CharMassList& masses = enclosures->masses;
      for (std::size_t i = 0; i < masses.size(); ++i) {
        SCOPED_TRACE(masses[i].ch);
        const auto expected = every_step_mass(c.layers, masses[i].ch);
        const auto got = deferred.mass(i, masses[i].ch, nullptr);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (expected) {
          EXPECT_EQ(*got, *expected);
        }
      }
    }
  }
}

// A term far below the sum's top is counted as if it were at the floor, a part in 2^1000 of the
// top, so that its character's enclosure never falls below its mass when the term would leave the
// binary64 range. The tracked step's terms too, whatever form they are summed in: factors just
// above and far below the floor, with a share that takes the term across it.
TEST(DeferredMasses, ATrackedTermFarBelowTheTopCountsAtTheFloor) {
  // The listed step makes the top exponent 2; 0x4E01 is listed only by a step of zero factor, so
  // its mass is the tracked term alone, 7/1000 (about 2^-7) times the factor.
  const ScaledNumber floor{1.0, 2 - 1000};
  for (const std::int64_t factor_exponent : {-930, -936, -985, -995, -1100, -2000}) {
    SCOPED_TRACE(factor_exponent);
    const std::vector<MassLayer> layers = {
        listed(kOne, {{0x4E00, kOne}}), listed(ScaledInterval::zero(), {{0x4E01, kOne}}),
        base(MassLayer::Kind::tracked_base, point(1.0, factor_exponent), {{0x4E00, 5}, {0x4E01, 7}})};
    for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
      DeferredMasses deferred(layers, kTotal);
      const auto enclosures = deferred.enclosures(32, nullptr, gathering);
      ASSERT_TRUE(enclosures.has_value());
      ASSERT_TRUE(deferred.safe());
      ASSERT_EQ(enclosures->masses.size(), 2u);
      const CharMass& tracked_only = enclosures->masses[1];
      const auto mass = deferred.mass(1, tracked_only.ch, nullptr);
      ASSERT_TRUE(mass.has_value());
      EXPECT_FALSE(mass->is_zero());
      EXPECT_NE(compare_scaled(tracked_only.mass.hi, mass->hi), std::strong_ordering::less);
      const bool below_floor = factor_exponent - 2 - 8 < -1000;
      if (below_floor) {
        EXPECT_NE(compare_scaled(tracked_only.mass.hi, floor), std::strong_ordering::less);
      } else {
        // Above the floor the term is the product itself: within a few parts in 2^20 of the mass.
        EXPECT_EQ(tracked_only.mass.hi.exponent, mass->hi.exponent);
      }
    }
  }
}

TEST(DeferredMasses, TheHeaviestAreOrderedByUpperEndThenByPosition) {
  // Masses with many ties: the heaviest kept must be the first of the whole order, by upper end
  // descending and then by position.
  CharMassList values;
  for (std::uint32_t k = 0; k < 200; ++k) values.push_back({0x4E00 + k, point(1.0 + (k * 37 % 11) / 16.0, -(k % 3))});
  const std::vector<MassLayer> layers = {listed(kOne, values)};
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{32}, std::size_t{300}}) {
    SCOPED_TRACE(count);
    DeferredMasses deferred(layers, kTotal);
    const auto enclosures = deferred.enclosures(count, nullptr);
    ASSERT_TRUE(enclosures.has_value());
    std::vector<std::uint32_t> order(enclosures->masses.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    const CharMassList& masses = enclosures->masses;
    std::ranges::stable_sort(order, [&](std::uint32_t a, std::uint32_t b) {
      return compare_scaled(masses[a].mass.hi, masses[b].mass.hi) == std::strong_ordering::greater;
    });
    order.resize(std::min(count, order.size()));
    EXPECT_EQ(enclosures->heaviest.first, order);
  }
}

// A step's values are safe to defer when each end is zero or has an exponent strictly inside
// (-2^50, 2^50); one end just outside, at either extreme and in either end of an interval, makes
// the whole distribution summed at once, whatever the other values are.
TEST(DeferredMasses, AnyValueEndOutsideTheSafeExponentsMakesTheSumUnsafe) {
  constexpr std::int64_t kEdge = std::int64_t{1} << 50;
  const ScaledNumber one{1.0, 0};
  struct ValueCase {
    std::string name;
    ScaledInterval value;
    bool safe;
  };
  const std::vector<ValueCase> cases = {
      {"both ends just inside above", {{1.0, kEdge - 1}, {1.0, kEdge - 1}}, true},
      {"both ends just inside below", {{1.0, -kEdge + 1}, {1.0, -kEdge + 1}}, true},
      {"the upper end at the edge above", {one, {1.0, kEdge}}, false},
      {"the lower end at the edge below", {{1.0, -kEdge}, one}, false},
      {"the lower end at the edge above", {{1.0, kEdge}, {1.5, kEdge}}, false},
      {"the upper end at the edge below", {{1.0, -kEdge - 3}, {1.0, -kEdge}}, false},
      {"a zero lower end whose exponent lies out", {{0.0, kEdge + 5}, one}, true},
      {"a zero lower end under a far upper end", {{0.0, 0}, {1.0, -kEdge - 1}}, false},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The value among safe ones, in a step before and after others, so that no one place decides.
    const std::vector<MassLayer> layers = {listed(kOne, {{0x4E00, kOne}}),
                                           listed(kOne, {{0x4E01, kOne}, {0x4E02, c.value}, {0x4E03, kHalfPlace}}),
                                           listed(kOne, {{0x4E00, kHalfPlace}})};
    for (const SlotGathering gathering : {SlotGathering::dense, SlotGathering::merged}) {
      DeferredMasses deferred(layers, kTotal);
      const auto enclosures = deferred.enclosures(32, nullptr, gathering);
      ASSERT_TRUE(enclosures.has_value());
      EXPECT_EQ(deferred.safe(), c.safe);
    }
  }
}

// The touched characters are read from their bitmap words several at a time: words of one, four,
// five and all 64 characters, the first and last place of a word and of the table must each be
// listed once, in order, with nothing from another word or an earlier distribution.
TEST(DeferredMasses, TouchedCharactersAreListedWhateverTheirPlaceInAWord) {
  const auto run = [](std::uint32_t first, std::uint32_t count, std::uint32_t stride) {
    std::vector<std::uint32_t> characters;
    for (std::uint32_t k = 0; k < count; ++k) characters.push_back(first + k * stride);
    return characters;
  };
  struct PlaceCase {
    std::string name;
    std::vector<std::uint32_t> characters;
  };
  std::vector<PlaceCase> cases = {
      {"one per word", run(0x4E00, 6, 64)},
      {"four in a word", run(0x4E00, 4, 1)},
      {"five in a word", run(0x4E00, 5, 3)},
      {"a whole word and one after it", run(0x4E00, 65, 1)},
      {"the last place of a word and the first of the next", {0x4E3F, 0x4E40}},
      {"the two last places of a word", {0x4E3E, 0x4E3F}},
      {"the first and the last character of the table", {0x0000, 0xFFFF}},
      {"nine in a word, then two words of one", {0x4E01, 0x4E02, 0x4E07, 0x4E10, 0x4E11, 0x4E20, 0x4E21, 0x4E30, 0x4E3F,
                                                 0x4E80, 0x5000}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CharMassList values;
    for (const std::uint32_t ch : c.characters) values.push_back({ch, kOne});
    const std::vector<MassLayer> layers = {listed(kOne, values), listed(kOne, {{c.characters.front(), kHalfPlace}})};
    for (int round = 0; round < 2; ++round) {
      const Gathered dense = gather(layers, 4, SlotGathering::dense);
      expect_same(dense, gather(layers, 4, SlotGathering::merged));
      ASSERT_TRUE(dense.enclosures.has_value());
      std::vector<std::uint32_t> listed_characters;
      for (const CharMass& entry : dense.enclosures->masses) listed_characters.push_back(entry.ch);
      EXPECT_EQ(listed_characters, c.characters);
      EXPECT_EQ(dense.enclosures->heaviest.with_mass[0], c.characters.size());
    }
  }
}

}  // namespace
}  // namespace tavn
