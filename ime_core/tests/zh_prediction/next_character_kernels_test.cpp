// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/next_character_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_kernel.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "kernel_fixture.h"

namespace tavn {
namespace {

using namespace kernel_fixture;

PredictionContext context(std::string text, bool start = false) { return {std::move(text), start}; }

std::string utf8_of(char32_t ch) {
  std::string out;
  append_utf8(out, ch);
  return out;
}

const CharMass* listed(const NextCharDistribution& d, char32_t ch) {
  const auto at = std::ranges::find(d.masses, static_cast<std::uint32_t>(ch), &CharMass::ch);
  return at == d.masses.end() ? nullptr : &*at;
}

std::uint64_t base_count(const NextCharDistribution& d, char32_t ch) {
  const auto at = std::ranges::find(*d.support, ch, &CharCounts::value_type::first);
  return at == d.support->end() ? 0 : at->second;
}

// The interval the distribution gives a character's probability: its mass, or its share of the
// base stream, over the normaliser; nothing for a character neither holds.
std::optional<ScaledInterval> probability_interval(const NextCharDistribution& d, char32_t ch) {
  if (const CharMass* entry = listed(d, ch)) return *interval_div(entry->mass, d.normaliser);
  const std::uint64_t count = base_count(d, ch);
  if (count == 0) return std::nullopt;
  const auto streamed = *interval_mul(d.end_base_weight, *integer_ratio(count, d.base_total));
  return *interval_div(streamed, d.normaliser);
}

int compare(const ExactFraction& p, ScaledNumber x) {
  ExactBitBudget budget;
  const auto order = *exact_fraction_cmp_scaled(p, x.significand, x.exponent, budget, nullptr);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

const std::vector<PredictionContext> kContexts = {
    context(""),     context("", true), context("中"),    context("人中"),   context("中华"), context("中好"),
    context("abc"),  context("3中"),    context("人民"),  context("中国人"), context("民民", true),
};
const std::u32string kCharacters = U"中国人民华夏好";

// The exact twin decides: every character's exact probability lies inside the interval the
// distribution gives it and under the bound; a character neither lists has none.
TEST(NextCharacterKernels, ExactProbabilitiesLieInsideTheDistributionAndUnderTheBound) {
  const auto eng = engine();
  for (const bool history : {false, true}) {
    for (const PredictionContext& c : kContexts) {
      SCOPED_TRACE(c.text + (c.document_start ? " at start" : "") + (history ? " with history" : ""));
      auto src = source(eng, history);
      const auto d = next_character_distribution(*src, c, nullptr);
      ASSERT_TRUE(d.has_value()) << d.error().text;
      const auto b = next_character_bound(*src, c, nullptr);
      ASSERT_TRUE(b.has_value()) << b.error().text;
      EXPECT_EQ(b->ends_with_word, d->ends_with_word);
      EXPECT_TRUE(std::ranges::is_sorted(d->masses, {}, &CharMass::ch));
      std::uint64_t with_mass = 0;
      for (const char32_t ch : kCharacters) {
        SCOPED_TRACE(utf8_of(ch));
        ExactPrefixMemo memo;
        ExactBitBudget budget;
        const auto p = exact_text_probability(memo, *src, c, utf8_of(ch), budget, nullptr);
        ASSERT_TRUE(p.has_value()) << p.error().text;
        const auto interval = probability_interval(*d, ch);
        if (!interval) {
          EXPECT_EQ(sgn(p->numerator), 0);
          continue;
        }
        EXPECT_GE(compare(*p, interval->lo), 0);
        EXPECT_LE(compare(*p, interval->hi), 0);
        EXPECT_TRUE(compare_scaled(interval->lo, b->bound) <= 0);
        EXPECT_LE(compare(*p, b->bound), 0);
        if (sgn(p->numerator) != 0) ++with_mass;
      }
      // Every character with probability is counted as one that may carry mass.
      EXPECT_GE(d->bmp_support, with_mass);
      EXPECT_EQ(d->supplementary_support, 0u);
    }
  }
}

// sum += a x b, as a reference sum takes it.
void add(ScaledInterval& sum, const ScaledInterval& a, const ScaledInterval& b) {
  sum = *interval_add(sum, *interval_mul(a, b));
}

// The kernel contexts, and some whose pending words begin no word.
std::vector<PredictionContext> contexts_with_barren_prefixes() {
  std::vector<PredictionContext> contexts = kContexts;
  for (const char* text : {"国华", "中国华", "人民华", "华华"}) contexts.push_back(context(text));
  return contexts;
}

// The bound from every state's own projection, each sum taken in the kernel's order: what the
// kernel leaves out (lookups, projections that add nothing) must change no bit of it.
ScaledNumber bound_over_every_state(PredictionSource& src, const ContextLattice& lattice) {
  const std::uint64_t v = src.engine->lexicon.total_count;
  const std::uint64_t n = lattice.length();
  const std::string_view text = lattice.text;
  ScaledInterval numerator, denominator, end_weight, end_observed;
  std::uint64_t end_range = 0, end_largest = 0;
  for (const auto& [state, mass] : lattice.maps[n]) {
    const auto p = *project_state_prefix(src, lattice.handles[n], state, "", text, nullptr);
    add(end_weight, mass, p.base_weight);
    add(end_observed, mass, p.observed);
    add(numerator, mass, p.group_bound);
    end_range = p.range_base_count;
    end_largest = p.range_largest_group;
  }
  for (std::uint64_t j = lattice.earliest[n]; j < n; ++j) {
    if (lattice.maps[j].empty()) continue;
    const std::string_view pending = text.substr(lattice.boundaries[j]);
    ScaledInterval weight;
    std::uint64_t largest = 0;
    for (const auto& [state, mass] : lattice.maps[j]) {
      const auto p = *project_state_prefix(src, lattice.handles[j], state, pending, text, nullptr);
      ScaledInterval word_mass = p.observed;
      add(word_mass, p.base_weight, *integer_ratio(p.range_base_count, v));
      add(denominator, mass, word_mass);
      add(numerator, mass, p.group_bound);
      add(weight, mass, p.base_weight);
      largest = p.range_largest_group;
    }
    add(numerator, weight, *integer_ratio(largest, v));
  }
  denominator = *interval_add(denominator, end_observed);
  if (!lattice.maps[n].empty()) {
    add(denominator, end_weight, *integer_ratio(end_range, v));
    add(numerator, end_weight, *integer_ratio(end_largest, v));
  }
  if (denominator.lo.is_zero() && denominator.hi.is_zero()) return ScaledNumber::zero();
  return interval_div(numerator, denominator)->hi;
}

// Pending words that begin no word (中华, 国华, 中国华), one that begins a word yet
// has no row to read (华 after 国), and evidence on both.
TEST(NextCharacterKernels, TheBoundIsTheSumOverEveryStatesProjection) {
  const auto eng = engine();
  const std::vector<PredictionContext> contexts = contexts_with_barren_prefixes();
  for (const bool history : {false, true}) {
    for (const PredictionContext& c : contexts) {
      SCOPED_TRACE(c.text + (history ? " with history" : ""));
      auto src = source(eng, history);
      const auto b = next_character_bound(*src, c, nullptr);
      ASSERT_TRUE(b.has_value()) << b.error().text;
      ASSERT_TRUE(src->lattice.has_value());
      const ContextLattice lattice = *src->lattice;
      EXPECT_EQ(b->bound, bound_over_every_state(*src, lattice));
    }
  }
}

// The resolved distribution from every state's own projection, each step taken in the kernel's
// order: whatever work the kernel saves (lookups shared by a position, states that add nothing)
// must change no bit of it.
struct SummedDistribution {
  CharMassList masses;
  ScaledInterval normaliser;
};

SummedDistribution distribution_over_every_state(PredictionSource& src, const ContextLattice& lattice) {
  const std::uint64_t v = src.engine->lexicon.total_count;
  const std::uint64_t n = lattice.length();
  const std::string_view text = lattice.text;
  CharMasses masses = CharMasses::listed();
  ScaledInterval normaliser, end_weight, end_observed;
  PrefixRangeRef end_range;
  for (const auto& [state, mass] : lattice.maps[n]) {
    auto p = *project_state_characters(src, lattice.handles[n], state, "", text, nullptr);
    add(end_weight, mass, p.base_weight);
    add(end_observed, mass, p.observed);
    EXPECT_TRUE(scatter_projection(masses, std::move(p.coefficients), mass, nullptr).has_value());
    end_range = p.range;
  }
  for (std::uint64_t j = lattice.earliest[n]; j < n; ++j) {
    const std::string_view pending = text.substr(lattice.boundaries[j]);
    ScaledInterval weight;
    PrefixRangeRef range;
    for (const auto& [state, mass] : lattice.maps[j]) {
      auto p = *project_state_characters(src, lattice.handles[j], state, pending, text, nullptr);
      ScaledInterval word_mass = p.observed;
      add(word_mass, p.base_weight, *integer_ratio(p.range->remaining, v));
      add(normaliser, mass, word_mass);
      add(weight, mass, p.base_weight);
      EXPECT_TRUE(scatter_projection(masses, std::move(p.coefficients), mass, nullptr).has_value());
      range = p.range;
    }
    if (range) {
      EXPECT_TRUE(add_base_character_masses(src, masses, range, weight, false, nullptr).has_value());
    }
  }
  normaliser = *interval_add(normaliser, end_observed);
  if (end_range) {
    add(normaliser, end_weight, *integer_ratio(end_range->remaining, v));
    EXPECT_TRUE(add_base_character_masses(src, masses, end_range, end_weight, true, nullptr).has_value());
  }
  return {std::move(std::get<CharMassList>(masses.value)), normaliser};
}

// The distribution of the source's lattice for the context against the sum over every state, and
// how many of its states lie under a prefix that no word extends.
std::size_t expect_sum_over_every_state(PredictionSource& src, const PredictionContext& c) {
  const auto d = next_character_distribution(src, c, nullptr);
  EXPECT_TRUE(d.has_value()) << d.error().text;
  if (!d || !src.lattice) return 0;
  const ContextLattice lattice = *src.lattice;
  const SummedDistribution want = distribution_over_every_state(src, lattice);
  EXPECT_EQ(d->masses, want.masses);
  EXPECT_EQ(d->normaliser, want.normaliser);
  std::size_t barren = 0;
  for (std::uint64_t j = lattice.earliest.back(); j < lattice.length(); ++j) {
    const std::string_view pending = std::string_view(lattice.text).substr(lattice.boundaries[j]);
    const auto range = lookup_prefix_range(src, pending, lattice.text, nullptr);
    EXPECT_TRUE(range.has_value());
    if (range && (*range)->group->lo == (*range)->group->hi) barren += lattice.maps[j].size();
  }
  return barren;
}

// Pending words that begin no word, with and without history, and states of one position under
// such a prefix whose evidence lists a character after it: an external word that extends it.
TEST(NextCharacterKernels, TheDistributionIsTheSumOverEveryStatesProjection) {
  const auto eng = engine();
  const std::vector<PredictionContext> contexts = contexts_with_barren_prefixes();
  std::size_t barren = 0;
  for (const bool history : {false, true}) {
    for (const PredictionContext& c : contexts) {
      SCOPED_TRACE(c.text + (history ? " with history" : ""));
      auto src = source(eng, history);
      barren += expect_sum_over_every_state(*src, c);
    }
  }
  EXPECT_GT(barren, 1u);

  auto src = source(eng);
  ASSERT_TRUE(next_character_bound(*src, context("中华"), nullptr).has_value());
  ASSERT_TRUE(src->lattice.has_value());
  const std::uint32_t extending = src->add_external_word("中华民");
  auto record = std::make_shared<EvidenceRecord>();
  record->total = 4;
  record->escape = 2;
  record->tokens.emplace(HistoryToken{HistoryTokenKind::ExternalWord, extending}, mpz_class(2));
  src->evidence_table.push_back(record);
  src->lattice->handles[0] = src->evidence_table.size() - 1;
  StateMap& start = src->lattice->maps[0];
  start = StateMap{*start.begin(), {LatticeState{kStart, word(kRen)}, ScaledInterval::one()}};
  EXPECT_EQ(expect_sum_over_every_state(*src, context("中华")), 2u);
  const auto d = next_character_distribution(*src, context("中华"), nullptr);
  ASSERT_TRUE(d.has_value()) << d.error().text;
  const CharMass* evidenced = listed(*d, U'民');
  ASSERT_NE(evidenced, nullptr);
  EXPECT_FALSE(evidenced->mass.is_zero());
}

// Without a base total the first ratio of a partial word fails, even one whose projection adds
// nothing, before the next state of its position is projected: here a state whose word no table
// holds.
TEST(NextCharacterKernels, WithoutTotalThePartialWordsRatioFailsFirst) {
  auto eng = engine();
  auto src = source(eng);
  ASSERT_TRUE(next_character_bound(*src, context("中华"), nullptr).has_value());
  eng->lexicon.total_count = 0;
  // 中华 begins no word; 华 begins 华夏.
  ASSERT_TRUE(src->lattice.has_value());
  ASSERT_EQ(src->lattice->length(), 2u);
  ASSERT_EQ(src->lattice->maps[0].size(), 1u);
  ASSERT_TRUE(src->lattice->maps[2].empty());
  StateMap& start = src->lattice->maps[0];
  start = StateMap{*start.begin(), {LatticeState{kStart, word(99)}, ScaledInterval::one()}};
  ASSERT_EQ(start.begin()->first.previous, kAbsent);
  const ContextLattice lattice = *src->lattice;
  const auto b = next_character_bound(*src, context("中华"), nullptr);
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error().text, "numerically_unproven: denominator lower bound is zero");
  src->lattice = lattice;
  const auto d = next_character_distribution(*src, context("中华"), nullptr);
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().text, "numerically_unproven: denominator lower bound is zero");
}

TEST(NextCharacterKernels, EndsWithWordOnlyWhenWordsReachTheEnd) {
  struct Case {
    const char* text;
    bool ends_with_word;
    std::uint64_t earliest_live;
  };
  const Case cases[] = {
      {"人中", true, 0},   // 中 completes a word
      {"中华", false, 0},  // 华夏 is still being typed
      {"中好", false, 2},  // 好 reset the pass: the end holds only the lost history
      {"abc", false, 0},   // no Chinese text at all
  };
  const auto eng = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto src = source(eng);
    const auto b = next_character_bound(*src, context(c.text), nullptr);
    ASSERT_TRUE(b.has_value()) << b.error().text;
    EXPECT_EQ(b->ends_with_word, c.ends_with_word);
    const auto d = next_character_distribution(*src, context(c.text), nullptr);
    ASSERT_TRUE(d.has_value()) << d.error().text;
    EXPECT_EQ(d->ends_with_word, c.ends_with_word);
    EXPECT_EQ(d->earliest_live, c.earliest_live);
  }
  // Inside a word being typed the end position adds no base level: only 夏 can follow 华.
  auto src = source(eng);
  const auto d = next_character_distribution(*src, context("中华"), nullptr);
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->end_base_weight.is_zero());
  EXPECT_EQ(d->bmp_support, 1u);
  ASSERT_EQ(d->masses.size(), 1u);
  EXPECT_EQ(d->masses[0].ch, U'夏');
}

// The static index refuses such a lexicon, so the total is taken away only after it was built.
TEST(NextCharacterKernels, AVocabularyWithoutTotalIsUnproven) {
  auto eng = engine();
  auto src = source(eng);
  eng->lexicon.total_count = 0;
  for (const char* text : {"", "中"}) {
    SCOPED_TRACE(text);
    const auto b = next_character_bound(*src, context(text), nullptr);
    ASSERT_FALSE(b.has_value());
    EXPECT_EQ(b.error().text, "numerically_unproven: denominator lower bound is zero");
    EXPECT_FALSE(src->lattice.has_value());
    const auto d = next_character_distribution(*src, context(text), nullptr);
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().text, "numerically_unproven: denominator lower bound is zero");
  }
}

// After 国 every continuation is blocked and its row leaves nothing to back off to.
TEST(NextCharacterKernels, AZeroNormaliserWithoutSupportIsAnEmptyDistribution) {
  Options options;
  options.guo_row = true;
  auto eng = engine(options);
  eng->assets.block.blocked_words = {"人", "民"};
  auto src = source(eng);
  const auto b = next_character_bound(*src, context("国"), nullptr);
  ASSERT_TRUE(b.has_value()) << b.error().text;
  EXPECT_TRUE(b->bound.is_zero());
  const auto d = next_character_distribution(*src, context("国"), nullptr);
  ASSERT_TRUE(d.has_value()) << d.error().text;
  EXPECT_TRUE(d->normaliser.is_zero());
  EXPECT_EQ(d->bmp_support + d->supplementary_support, 0u);
  EXPECT_TRUE(std::ranges::all_of(d->masses, [](const CharMass& e) { return e.mass.is_zero(); }));
}

// Every word blocked: the base level is reached, yet the filters leave it nothing to give, so
// every first character is listed at zero and none is left to stream. An index that counts one
// supported character more leaves one unaccounted for.
TEST(NextCharacterKernels, AZeroNormaliserMustLeaveNoSupport) {
  auto eng = engine();
  eng->assets.block.blocked_words = {kWords.begin(), kWords.end()};
  auto src = source(eng);
  const auto b = next_character_bound(*src, context("abc"), nullptr);
  ASSERT_TRUE(b.has_value()) << b.error().text;
  EXPECT_TRUE(b->bound.is_zero());
  const auto d = next_character_distribution(*src, context("abc"), nullptr);
  ASSERT_TRUE(d.has_value()) << d.error().text;
  EXPECT_TRUE(d->normaliser.is_zero());
  EXPECT_FALSE(d->end_base_weight.is_zero());
  EXPECT_EQ(d->masses.size(), src->static_index->support.size());
  EXPECT_EQ(d->bmp_support + d->supplementary_support, 0u);

  auto index = std::make_shared<StaticIndex>(*src->static_index);
  ++index->support_one_unit;
  PredictionSource miscounted(src->view, index);
  const auto failed = next_character_distribution(miscounted, context("abc"), nullptr);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, "zero mass has positive support");
  EXPECT_TRUE(miscounted.lattice.has_value());
}

// Lower ends of zero, as no real model gives them: the masses of the cached lattice are widened.
TEST(NextCharacterKernels, ANormaliserWithAZeroLowerEndIsUnprovenInBothKernels) {
  auto src = source(engine());
  ASSERT_TRUE(next_character_bound(*src, context("人中"), nullptr).has_value());
  ASSERT_TRUE(src->lattice.has_value());
  for (StateMap& map : src->lattice->maps) {
    for (auto& [state, mass] : map) mass.lo = ScaledNumber::zero();
  }
  ContextLattice widened = *src->lattice;
  const auto d = next_character_distribution(*src, context("人中"), nullptr);
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().text, "numerically_unproven: denominator lower bound is zero");
  src->lattice = widened;
  const auto b = next_character_bound(*src, context("人中"), nullptr);
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error().text, "numerically_unproven: denominator lower bound is zero");
  EXPECT_FALSE(src->lattice.has_value());
}

// The deferred listing counts the base-supported characters from what its last step read, the
// resolved one from the index's table: both find the character the index does not count.
TEST(NextCharacterKernels, ABaseSupportedCharacterBeyondTheIndexsCountIsAnAccountingFault) {
  for (const MassListing listing : {MassListing::resolved, MassListing::deferred}) {
    SCOPED_TRACE(listing == MassListing::resolved ? "resolved" : "deferred");
    const auto eng = engine();
    auto index = std::make_shared<StaticIndex>(**build_static_index(*eng, nullptr));
    index->support_one_unit = 0;
    PredictionSource src(engine_view(eng), index);
    // After 人 the row lists 中 and 民, both base-supported.
    const auto d = next_character_distribution(src, context("人"), nullptr, listing);
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().text, "invalid base support accounting");
  }
}

// The deferred listing sums its support from the counts its last step read, the resolved one
// walks every entry against the index's table: both must count the same characters, with and
// without history, inside a word and at the base level.
TEST(NextCharacterKernels, BothListingsCountTheSameSupport) {
  const auto eng = engine();
  std::size_t counted_at_base = 0;
  for (const bool history : {false, true}) {
    for (const PredictionContext& c : kContexts) {
      SCOPED_TRACE(c.text + (c.document_start ? " at start" : "") + (history ? " with history" : ""));
      auto resolved_src = source(eng, history);
      auto deferred_src = source(eng, history);
      const auto resolved = next_character_distribution(*resolved_src, c, nullptr, MassListing::resolved);
      const auto deferred = next_character_distribution(*deferred_src, c, nullptr, MassListing::deferred);
      ASSERT_TRUE(resolved.has_value()) << resolved.error().text;
      ASSERT_TRUE(deferred.has_value()) << deferred.error().text;
      EXPECT_EQ(deferred->bmp_support, resolved->bmp_support);
      EXPECT_EQ(deferred->supplementary_support, resolved->supplementary_support);
      if (!deferred->end_base_weight.is_zero() && deferred->deferred != nullptr) ++counted_at_base;
    }
  }
  // The cases must reach the base level with a deferred sum, where the counts are summed at once.
  EXPECT_GT(counted_at_base, 0u);
}

// A deferred distribution reads its states' kept coefficients where the request keeps them and
// holds them: with every kept entry of the request dropped, each mass it sums is the one the
// resolved listing of a fresh source gives.
TEST(NextCharacterKernels, DeferredMassesHoldTheCoefficientsTheyRead) {
  const auto eng = engine();
  struct Case {
    const char* text;
    bool lends;  // some state ends with a row's coefficients the request made
  };
  const Case cases[] = {{"人", true}, {"中国人", true}, {"人中", false}, {"中华", false}};
  for (const auto& [text, lends] : cases) {
    SCOPED_TRACE(text);
    auto src = source(eng);
    auto d = next_character_distribution(*src, context(text), nullptr, MassListing::deferred);
    ASSERT_TRUE(d.has_value()) << d.error().text;
    ASSERT_NE(d->deferred, nullptr);
    // A step holds each list it reads that the request made.
    EXPECT_EQ(lends, std::ranges::any_of(src->row_coefficients, [&](const auto& entry) {
      return entry.second.holder != src->static_index && entry.second.holder.use_count() > 1;
    }));
    src->row_coefficients.clear();
    const std::vector<CharMassList> churn(64, CharMassList(4));
    auto fresh = source(eng);
    const auto want = next_character_distribution(*fresh, context(text), nullptr, MassListing::resolved);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    ASSERT_EQ(d->masses.size(), want->masses.size());
    for (std::size_t i = 0; i < want->masses.size(); ++i) {
      const auto mass = listed_mass(*d, i, nullptr);
      ASSERT_TRUE(mass.has_value()) << mass.error().text;
      EXPECT_EQ(*mass, want->masses[i].mass) << i;
    }
  }
}

TEST(NextCharacterKernels, CancellingDuringTheProjectionsLeavesNoLattice) {
  auto src = source(engine());
  ASSERT_TRUE(next_character_bound(*src, context("人中"), nullptr).has_value());
  CancelFlag cancel{1};
  // The lattice is reused whole, so the first test of the flag is before a projection.
  const auto b = next_character_bound(*src, context("人中"), &cancel);
  ASSERT_FALSE(b.has_value());
  EXPECT_TRUE(b.error().is_cancelled());
  EXPECT_FALSE(src->lattice.has_value());
  ASSERT_TRUE(next_character_bound(*src, context("人中"), nullptr).has_value());
  const auto d = next_character_distribution(*src, context("人中"), &cancel);
  ASSERT_FALSE(d.has_value());
  EXPECT_TRUE(d.error().is_cancelled());
  EXPECT_FALSE(src->lattice.has_value());
}

TEST(ScatterProjection, AddsEachCoefficientTimesTheMass) {
  const ScaledInterval half = *integer_ratio(1, 2);
  const ScaledInterval quarter = *integer_ratio(1, 4);
  CharMasses acc = CharMasses::listed({{U'中', half}});
  ASSERT_TRUE(scatter_projection(acc, CharMasses::listed({{U'中', half}, {U'国', ScaledInterval::one()}}), half, nullptr)
                  .has_value());
  EXPECT_EQ(std::get<CharMassList>(acc.value),
            (CharMassList{{U'中', *interval_add(half, quarter)}, {U'国', half}}));
  CharMasses single = CharMasses::requested(U'人');
  std::get<RequestedCharMass>(single.value).mass = ScaledInterval::one();
  ASSERT_TRUE(scatter_projection(acc, std::move(single), quarter, nullptr).has_value());
  EXPECT_EQ(std::get<CharMassList>(acc.value).back(), (CharMass{U'国', half}));
  EXPECT_EQ(std::get<CharMassList>(acc.value)[1], (CharMass{U'人', quarter}));
  CancelFlag cancel{1};
  EXPECT_TRUE(scatter_projection(acc, CharMasses::listed({{U'民', half}}), half, &cancel).error().is_cancelled());
}

}  // namespace
}  // namespace tavn
