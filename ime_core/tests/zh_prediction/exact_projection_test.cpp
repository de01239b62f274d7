// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_projection.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_char_masses.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/static_index.h"
#include "lexicon_fixture/lexicon_fixture.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

using test_support::RefusedAllocations;
using testdata::ImlxTables;

// Reduces the value to lowest terms before splitting it, because the mpq_class constructor keeps
// the pair as given. 21/120 becomes 7/40, so an expectation can be written from raw counts and
// still equal a result held in reduced form.
ExactFraction of(mpq_class q) {
  q.canonicalize();
  return ExactFraction{q.get_num(), q.get_den()};
}
ExactFraction q(long numerator, long denominator) { return of(mpq_class(numerator, denominator)); }

// Requires masses in list form: std::get throws when the value holds a requested character
// instead. The result is a copy, so later changes to masses do not reach it.
ExactCharMassList list_of(const ExactCharMasses& masses) { return std::get<ExactCharMassList>(masses.value); }
// The counterpart for the requested form; it throws on a list, so each test must know which form
// it built.
ExactFraction requested_mass(const ExactCharMasses& masses) {
  return std::get<RequestedExactCharMass>(masses.value).mass;
}

// ---------------------------------------------------------------------------------------------
// The accumulator.

TEST(ExactCharMasses, ARequestedCharacterKeepsOnlyItsOwnMass) {
  ExactBitBudget budget;
  ExactCharMasses masses = ExactCharMasses::requested('a');
  // Adding another character's mass succeeds rather than failing, yet it leaves the mass at zero
  // and the count of nonzero masses at 0.
  ASSERT_TRUE(add_char_mass(masses, 'b', q(1, 3), budget, nullptr).has_value());
  EXPECT_EQ(requested_mass(masses), ExactFraction{});
  EXPECT_EQ(count_nonzero_char_masses(masses), 0u);
  ASSERT_TRUE(add_char_mass(masses, 'a', q(1, 3), budget, nullptr).has_value());
  // The merge takes just the entry for a, 1/3 + 1/6 = 1/2, and passes over c. Scaling by 2/3 then
  // gives 1/3.
  ASSERT_TRUE(merge_char_masses(masses, {{'a', q(1, 6)}, {'c', q(1, 2)}}, budget, nullptr).has_value());
  EXPECT_EQ(requested_mass(masses), q(1, 2));
  EXPECT_EQ(count_nonzero_char_masses(masses), 1u);
  ASSERT_TRUE(scale_char_masses(masses, q(2, 3), budget, nullptr).has_value());
  EXPECT_EQ(requested_mass(masses), q(1, 3));
  // Zero entries are a list's matter: the requested character stays even at zero.
  ExactCharMasses zero = ExactCharMasses::requested('z');
  ASSERT_TRUE(drop_zero_char_masses(zero, nullptr).has_value());
  EXPECT_EQ(std::get<RequestedExactCharMass>(zero.value).ch, U'z');
}

TEST(ExactCharMasses, ListsStayAscendingAndSumAtEqualCharacters) {
  ExactBitBudget budget;
  ExactCharMasses masses = ExactCharMasses::listed();
  // The order exercises each place an entry can land: m in an empty list, z at the end, a at the
  // front, m again onto its own entry (1/2 + 1/4 = 3/4), and a zero q between m and z.
  for (const auto& [ch, mass] : std::vector<std::pair<char32_t, ExactFraction>>{
           {'m', q(1, 2)}, {'z', q(1, 3)}, {'a', q(1, 4)}, {'m', q(1, 4)}, {'q', ExactFraction{}}}) {
    ASSERT_TRUE(add_char_mass(masses, ch, mass, budget, nullptr).has_value());
  }
  EXPECT_EQ(list_of(masses), (ExactCharMassList{{'a', q(1, 4)}, {'m', q(3, 4)}, {'q', {}}, {'z', q(1, 3)}}));
  EXPECT_EQ(count_nonzero_char_masses(masses), 4u);  // a zero entry counts until it is dropped
  ASSERT_TRUE(drop_zero_char_masses(masses, nullptr).has_value());
  EXPECT_EQ(list_of(masses), (ExactCharMassList{{'a', q(1, 4)}, {'m', q(3, 4)}, {'z', q(1, 3)}}));
  ASSERT_TRUE(scale_char_masses(masses, q(2, 3), budget, nullptr).has_value());
  // Scaling by 2/3 gives 1/4 to 1/6, 3/4 to 1/2 and 1/3 to 2/9, each in lowest terms.
  EXPECT_EQ(list_of(masses), (ExactCharMassList{{'a', q(1, 6)}, {'m', q(1, 2)}, {'z', q(2, 9)}}));
  EXPECT_GT(budget.fraction_operations, 0u);
}

TEST(ExactCharMasses, MergesAsATwoWayMerge) {
  struct Case {
    const char* name;
    ExactCharMassList into;
    ExactCharMassList added;
    ExactCharMassList merged;
  };
  // In the first case d is on both sides and must come out once, with 1/6 + 1/3 = 1/2. The others
  // cover an empty side and a tail that remains after the other side has run out.
  const Case cases[] = {
      {"both sides and a shared character",
       {{'b', q(1, 5)}, {'d', q(1, 6)}},
       {{'a', q(1, 2)}, {'d', q(1, 3)}},
       {{'a', q(1, 2)}, {'b', q(1, 5)}, {'d', q(1, 2)}}},
      {"into an empty list", {}, {{'a', q(1, 2)}}, {{'a', q(1, 2)}}},
      {"nothing added", {{'a', q(1, 2)}}, {}, {{'a', q(1, 2)}}},
      {"one side runs out first", {{'a', q(1, 2)}}, {{'b', q(1, 3)}, {'c', q(1, 4)}},
       {{'a', q(1, 2)}, {'b', q(1, 3)}, {'c', q(1, 4)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExactBitBudget budget;
    ExactCharMasses masses = ExactCharMasses::listed(c.into);
    ASSERT_TRUE(merge_char_masses(masses, c.added, budget, nullptr).has_value());
    EXPECT_EQ(list_of(masses), c.merged);
  }
}

TEST(ExactCharMasses, ScatterAddsFactorTimesTheSource) {
  ExactBitBudget budget;
  ExactCharMasses listed = ExactCharMasses::listed({{'a', q(1, 2)}, {'c', q(1, 3)}});
  // The character a is on both sides and becomes 1/2 + 1/2 x 1/2 = 3/4; b is new and is inserted
  // between a and c with 1/2 x 1/4 = 1/8; c is not in the source and keeps 1/3.
  ASSERT_TRUE(scatter_projection_exact(listed, ExactCharMasses::listed({{'a', q(1, 2)}, {'b', q(1, 4)}}), q(1, 2),
                                       budget, nullptr)
                  .has_value());
  EXPECT_EQ(list_of(listed), (ExactCharMassList{{'a', q(3, 4)}, {'b', q(1, 8)}, {'c', q(1, 3)}}));

  ExactCharMasses source = ExactCharMasses::requested('b');
  // A requested mass starts at zero, so the source's share is set directly. The scatter then adds
  // 3/4 x 2/3 = 1/2 to the 1/8 of b, which gives 5/8.
  std::get<RequestedExactCharMass>(source.value).mass = q(2, 3);
  ASSERT_TRUE(scatter_projection_exact(listed, source, q(3, 4), budget, nullptr).has_value());
  EXPECT_EQ(list_of(listed), (ExactCharMassList{{'a', q(3, 4)}, {'b', q(5, 8)}, {'c', q(1, 3)}}));

  // Into a requested character only that character's share arrives.
  ExactCharMasses tracked = ExactCharMasses::requested('c');
  ASSERT_TRUE(scatter_projection_exact(tracked, ExactCharMasses::listed({{'a', q(1, 2)}, {'c', q(1, 3)}}), q(1, 2),
                                       budget, nullptr)
                  .has_value());
  EXPECT_EQ(requested_mass(tracked), q(1, 6));
  // Here both sides are in requested form but for different characters, b into c, so nothing
  // arrives and the mass stays 1/6.
  ASSERT_TRUE(scatter_projection_exact(tracked, source, q(1, 2), budget, nullptr).has_value());
  EXPECT_EQ(requested_mass(tracked), q(1, 6));
}

TEST(ExactCharMasses, EveryOperationRefusesASetCancelFlag) {
  ExactBitBudget budget;
  CancelFlag cancel{1};
  // Both forms are tried because each operation handles them differently, and a cancel check in
  // one branch would not cover the other.
  for (ExactCharMasses masses : {ExactCharMasses::requested('a'), ExactCharMasses::listed({{'a', q(1, 2)}})}) {
    EXPECT_TRUE(add_char_mass(masses, 'a', q(1, 2), budget, &cancel).error().is_cancelled());
    EXPECT_TRUE(merge_char_masses(masses, {{'a', q(1, 2)}}, budget, &cancel).error().is_cancelled());
    EXPECT_TRUE(scale_char_masses(masses, q(1, 2), budget, &cancel).error().is_cancelled());
    EXPECT_TRUE(scatter_projection_exact(masses, ExactCharMasses::requested('a'), q(1, 2), budget, &cancel)
                    .error()
                    .is_cancelled());
    EXPECT_TRUE(drop_zero_char_masses(masses, &cancel).error().is_cancelled());
  }
  // The flag must be read before any arithmetic: a single operation counted here would mean that
  // work was done for a request already cancelled.
  EXPECT_EQ(budget.fraction_operations, 0u);
}

TEST(ExactCharMasses, AListThatCannotGrowFailsTheRequestInsteadOfTheProcess) {
  ExactBitBudget budget;
  ExactCharMassList full{{10, q(1, 2)}, {30, q(1, 3)}};
  // Spare capacity would let the list take another entry without allocating, and then there would
  // be no refusal to test.
  full.shrink_to_fit();
  ExactCharMasses masses = ExactCharMasses::listed(full);
  // 40 sorts after both entries and 20 falls between 10 and 30, so growth at the end and growth in
  // the middle are both refused. After either failure the list must still hold exactly its two old
  // entries.
  for (const std::uint32_t ch : {40u, 20u}) {  // appended and inserted
    PredictionResult<void> added;
    {
      // The guard lives in an inner scope that ends before the assertions, since those may
      // allocate themselves. For the same reason the result is declared outside and assigned
      // inside.
      RefusedAllocations refused;
      added = add_char_mass(masses, ch, q(1, 5), budget, nullptr);
    }
    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error(), resource_allocation_failed());
    EXPECT_EQ(list_of(masses), full);
  }
  PredictionResult<void> merged;
  {
    RefusedAllocations refused;
    merged = merge_char_masses(masses, {{20, q(1, 5)}}, budget, nullptr);
  }
  ASSERT_FALSE(merged.has_value());
  EXPECT_EQ(merged.error(), resource_allocation_failed());
  // Unlike a failed add, a failed merge leaves the list empty. A caller must not go on using the
  // masses after this error, nor expect the earlier entries to be there.
  EXPECT_TRUE(list_of(masses).empty());
}

// ---------------------------------------------------------------------------------------------
// Words, counts and rows shared by the base and projection tests.
//
// Ids in byte order with their counts (V = 30):
//   0 a 4   1 ab 6   2 abc 1   3 ac 5   4 ad 2   5 b 3   6 ba 7   7 c 2
// Under the prefix "a" the base counts are b 7, c 5, d 2.
// Bigram row of b: ab, ac, ba; trigram row of (c, b): abc, ad. N = 10^9 for both.
constexpr std::uint32_t kA = 0, kAb = 1, kAbc = 2, kAc = 3, kAd = 4, kB = 5, kBa = 6, kC = 7;
constexpr std::uint64_t kN = 1000000000;
// These three leave 1 - 0.45 = 0.55 of the bigram level for the base counts. The share of ba is
// part of the 0.45 although ba does not begin with a.
constexpr std::uint32_t kBiAb = 300000000, kBiAc = 100000000, kBiBa = 50000000;
// These two leave 1 - 0.3 = 0.7 of the trigram level for the bigram level below it.
constexpr std::uint32_t kTriAbc = 200000000, kTriAd = 100000000;

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
// External ids count in a list of their own: external(0) is the word "ax" that the fixture adds,
// while word(0) is a.
constexpr HistoryToken external(std::uint32_t id) { return {HistoryTokenKind::ExternalWord, id}; }
constexpr HistoryToken kOther{HistoryTokenKind::OtherToken, 0};
// The older token comes first and the last token second, so this history, c then b, selects the
// trigram row of (c, b) as well as the bigram row of b.
constexpr LatticeState kBothRows{word(kC), word(kB)};

ImlxTables projection_tables() {
  // A word's position in this list is its id, so the list, the counts and the kA to kC constants
  // must change together. The base test also hard-codes the counts under a and their total of 30.
  ImlxTables tables = testdata::minimal_v5_tables({"a", "ab", "abc", "ac", "ad", "b", "ba", "c"});
  tables.counts = {4, 6, 1, 5, 2, 3, 7, 2};
  // Under the prefix a, this row offers ab and ac but not ba. The sentence start's row holds a
  // alone, which has no character left after the prefix, so it adds weight but no observed mass.
  tables.bigrams = {{kB, {{kAb, kBiAb}, {kAc, kBiAc}, {kBa, kBiBa}}},
                    {kSentenceStartWordId, {{kA, 500000000}}}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  tables.trigrams = {{kC, kB, {{kAbc, kTriAbc}, {kAd, kTriAd}}}};
  return tables;
}

// The rows' part of the projection by the closed form: S = s3/N + l3 s2/N, W = l2 l3, and each
// character's coefficient the same way.
struct RowsPart {
  // Written out separately from the code under test, so that the expected values do not depend on
  // it. For the rows here weight is 0.55 x 0.7 = 0.385 and mass is 0.3 + 0.7 x 0.4 = 0.58.
  mpq_class weight;
  mpq_class mass;
  // Sums the words whose next character after a is ch. For b that is ab in the bigram row and abc
  // in the trigram row: 0.2 + 0.7 x 0.3 = 0.41. c gets 0.7 x 0.1 = 0.07 and d gets 0.1, and the
  // three add up to the mass, 0.58.
  mpq_class coefficient(char32_t ch) const {
    const mpq_class l3(kN - kTriAbc - kTriAd, kN);
    mpq_class bigram = 0, trigram = 0;
    if (ch == 'b') bigram = mpq_class(kBiAb, kN), trigram = mpq_class(kTriAbc, kN);
    if (ch == 'c') bigram = mpq_class(kBiAc, kN);
    if (ch == 'd') trigram = mpq_class(kTriAd, kN);
    mpq_class c = trigram + l3 * bigram;
    c.canonicalize();
    return c;
  }
};
RowsPart both_rows_under_a() {
  // The remainder is taken over the whole row, so ba is subtracted here too, though it is left out
  // of mass below. Weight and mass therefore do not add up to 1: 0.385 + 0.58 = 0.965, and the
  // missing 0.035 is 0.7 x 0.05 for ba.
  const mpq_class l2(kN - kBiAb - kBiAc - kBiBa, kN);
  const mpq_class l3(kN - kTriAbc - kTriAd, kN);
  RowsPart part{l2 * l3, mpq_class(kTriAbc + kTriAd, kN) + l3 * mpq_class(kBiAb + kBiAc, kN)};
  part.weight.canonicalize();
  part.mass.canonicalize();
  return part;
}

// total is the A and escape the B of the comments below. B/A is the factor left for the rows and
// the base, and an entry with count n adds n/A.
EvidenceRecord record(long total, long escape, EvidenceMap tokens = {}) {
  return EvidenceRecord{mpz_class(total), mpz_class(escape), std::move(tokens)};
}

// The engine and its index are built once per fixture, and each call of source makes a fresh
// source over them, so row and prefix memos start empty while changes to the engine are seen by
// every source.
struct Fixture {
  std::shared_ptr<Engine> engine = testdata::with_ngram_sums(testdata::engine_from_tables(projection_tables()));
  StaticIndexRef index = *build_static_index(*engine, nullptr);

  // A source whose evidence table holds the given records (handle = position), with the external
  // word "ax" as id 0.
  PredictionSource source(std::vector<EvidenceRecord> records = {record(1, 1)},
                          std::shared_ptr<const UserLayer> layer = nullptr) const {
    // The view is adjusted before the source takes it over. Without a layer it keeps the personal
    // evidence that the engine view came with.
    EngineView view = engine_view(engine);
    if (layer) view.personal_evidence = std::move(layer);
    PredictionSource source(std::move(view), index);
    source.add_external_word("ax");
    for (EvidenceRecord& r : records) source.evidence_table.push_back(std::make_shared<const EvidenceRecord>(r));
    return source;
  }
};

PredictionResult<ExactStateProjection> project(PredictionSource& source, LatticeState state, std::string_view prefix,
                                               std::uint32_t ch, std::optional<std::string_view> context = {},
                                               std::uint64_t handle = 0, ExactBitBudget* budget = nullptr,
                                               const CancelFlag* cancel = nullptr) {
  // A call that passes no budget gets a new one, so its costs do not add up across calls. Tests
  // that check the costs or a limit pass their own.
  ExactBitBudget local;
  return project_state_characters_exact(source, handle, state, prefix, context, ch, budget ? *budget : local, cancel);
}

std::string failure_of(const PredictionResult<ExactStateProjection>& projection) {
  // A success yields a text of its own, so a test that expects a failure reports a mismatch
  // instead of reading the error of a result that has none.
  return projection ? std::string("succeeded") : std::string(projection.error().code());
}

// ---------------------------------------------------------------------------------------------
// Base support.

PrefixRange range_under_a(FilteredFrequencies excluded) {
  auto group = std::make_shared<PrefixGroup>();
  // The counts follow from the words: b is ab 6 + abc 1 = 7, c is ac 5, d is ad 2. The word a has
  // nothing after the prefix and is in no group. The ids run from 1 up to but not including 5.
  group->groups = {{'b', 7}, {'c', 5}, {'d', 2}};
  group->largest = 7;
  group->lo = 1;
  group->hi = 5;
  PrefixRange range;
  range.group = group;
  range.excluded = std::move(excluded);
  return range;
}

TEST(BaseCharacterMassesExact, AddsWeightTimesTheRemainderOverV) {
  const Fixture f;
  // What remains is b 7, c 5 - 5 = 0 and d 2 - 1 = 1, which covers an untouched, an emptied and a
  // reduced character in one range.
  const EngineView view = engine_view(f.engine);
  // c is wholly filtered, one count of d is.
  const PrefixRange range = range_under_a({{'c', 5}, {'d', 1}});
  const ExactFraction w = q(3, 4);
  auto requested = [](char32_t ch, ExactFraction mass) {
    ExactCharMasses masses = ExactCharMasses::requested(ch);
    std::get<RequestedExactCharMass>(masses.value).mass = std::move(mass);
    return masses;
  };
  // The weight times the remainder over V = 30: b gets 3/4 x 7/30 = 7/40 and d gets 3/4 x 1/30 =
  // 1/40.
  const ExactFraction b_add = q(3 * 7, 4 * 30), d_add = q(3 * 1, 4 * 30);
  struct Case {
    const char* name;
    ExactCharMasses masses;
    bool tracked_only;
    ExactCharMasses expected;
  };
  const Case cases[] = {
      {"every character with a remainder", ExactCharMasses::listed(), false,
       ExactCharMasses::listed({{'b', b_add}, {'d', d_add}})},
      {"merged into what is there", ExactCharMasses::listed({{'b', q(1, 2)}, {'e', q(1, 3)}}), false,
       ExactCharMasses::listed({{'b', of(mpq_class(1, 2) + mpq_class(21, 120))}, {'d', d_add}, {'e', q(1, 3)}})},
      // Tracked: the excluded characters get entries, zero for c; the untracked b nothing.
      {"tracked characters and every excluded one", ExactCharMasses::listed({{'e', q(1, 3)}}), true,
       ExactCharMasses::listed({{'c', {}}, {'d', d_add}, {'e', q(1, 3)}})},
      {"requested with a remainder", requested('b', q(1, 5)), false,
       requested('b', of(mpq_class(1, 5) + mpq_class(21, 120)))},
      {"requested without a remainder", requested('c', q(1, 5)), false, requested('c', q(1, 5))},
      {"requested without a remainder, tracked", requested('c', q(1, 5)), true, requested('c', q(1, 5))},
      {"requested character outside the range", requested('z', q(1, 5)), false, requested('z', q(1, 5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExactBitBudget budget;
    ExactCharMasses masses = c.masses;
    ASSERT_TRUE(add_base_character_masses_exact(view, masses, range, w, c.tracked_only, budget, nullptr).has_value());
    // Compares the whole value, so the form, the requested character and any zero entry must match
    // as well as the masses.
    EXPECT_EQ(masses.value, c.expected.value);
  }

  // A requested character with nothing left and nothing tracked is not even computed.
  ExactBitBudget untouched;
  ExactCharMasses nothing_left = requested('c', q(1, 5));
  ASSERT_TRUE(add_base_character_masses_exact(view, nothing_left, range, w, false, untouched, nullptr).has_value());
  EXPECT_EQ(untouched.fraction_operations, 0u);
  EXPECT_EQ(untouched.peak_bits, 0u);
}

TEST(BaseCharacterMassesExact, BrokenRangesZeroTotalsAndCancellationFail) {
  Fixture f;
  const EngineView view = engine_view(f.engine);
  // Counts are unsigned, so 5 - 6 would wrap to a huge remainder; the subtraction has to be
  // refused instead.
  const PrefixRange broken = range_under_a({{'c', 6}});  // more excluded than c has
  // The last list holds b alone, yet it must fail too, even when only tracked characters are
  // wanted: an excluded character is checked whether or not the list has it.
  for (ExactCharMasses masses :
       {ExactCharMasses::requested('c'), ExactCharMasses::listed(), ExactCharMasses::listed({{'b', q(1, 2)}})}) {
    for (const bool tracked : {false, true}) {
      ExactBitBudget budget;
      ExactCharMasses copy = masses;
      const auto added = add_base_character_masses_exact(view, copy, broken, q(1, 2), tracked, budget, nullptr);
      ASSERT_FALSE(added.has_value());
      EXPECT_EQ(added.error().text, "validated integer filter subtraction");
      EXPECT_EQ(added.error().category, PredictionCategory::Failed);
    }
  }

  ExactBitBudget budget;
  CancelFlag cancel{1};
  ExactCharMasses masses = ExactCharMasses::listed();
  EXPECT_TRUE(add_base_character_masses_exact(view, masses, range_under_a({}), q(1, 2), false, budget, &cancel)
                  .error()
                  .is_cancelled());

  // The view was made before this change and still sees it, because it refers to the engine rather
  // than to a copy of the total. This comes last since the fixture's engine has no usable total
  // afterwards.
  f.engine->lexicon.total_count = 0;
  EXPECT_EQ(add_base_character_masses_exact(view, masses, range_under_a({}), q(1, 2), false, budget, nullptr)
                .error()
                .text,
            "exact_zero_denominator");
}

TEST(BaseCharacterMassesExact, AListThatCannotGrowFailsWithAStatus) {
  const Fixture f;
  const EngineView view = engine_view(f.engine);
  ExactBitBudget budget;
  ExactCharMassList full{{'e', q(1, 3)}};
  full.shrink_to_fit();
  // Both modes need room for a new entry next to e: b, c and d when every character is added, and
  // the excluded c, with 5 - 1 = 4 left, when only tracked ones are.
  const PrefixRange range = range_under_a({{'c', 1}});
  for (const bool tracked : {false, true}) {
    SCOPED_TRACE(tracked);
    ExactCharMasses masses = ExactCharMasses::listed(full);
    PredictionResult<void> added;
    {
      RefusedAllocations refused(sizeof(ExactCharMass));
      added = add_base_character_masses_exact(view, masses, range, q(1, 2), tracked, budget, nullptr);
    }
    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error(), resource_allocation_failed());
  }
}

// ---------------------------------------------------------------------------------------------
// The state projection.

TEST(ProjectStateCharactersExact, BothRowsThenTheEvidenceByTheClosedForm) {
  const Fixture f;
  // A = 20, B = 11; under "a": ab 3, ac 1 and the external ax 2 extend it, a itself and ba do not.
  PredictionSource source = f.source({record(20, 11,
                                             {{word(kA), mpz_class(2)},
                                              {word(kAb), mpz_class(3)},
                                              {word(kAc), mpz_class(1)},
                                              {word(kBa), mpz_class(1)},
                                              {external(0), mpz_class(2)}})});
  const RowsPart rows = both_rows_under_a();
  // The evidence is the outermost level: the rows' weight and mass are both scaled by g = B/A, and
  // then each entry's own share is added on top.
  const mpq_class g(11, 20);
  struct Case {
    char32_t ch;
    long evidence;  // of 20
  };
  // x is reached through the external word alone and z through nothing, so z checks that a
  // character without support gives a zero coefficient and not an error.
  for (const Case c : {Case{'b', 3}, Case{'c', 1}, Case{'d', 0}, Case{'x', 2}, Case{'z', 0}}) {
    SCOPED_TRACE(static_cast<char>(c.ch));
    ExactBitBudget budget;
    const auto projection = project(source, kBothRows, "a", c.ch, std::nullopt, 0, &budget);
    ASSERT_TRUE(projection.has_value()) << projection.error().text;
    EXPECT_EQ(projection->base_weight, of(g * rows.weight));
    // The 6 is ab 3 + ac 1 + ax 2. Together with 0.55 x 0.58 that makes 0.619 for every ch,
    // because the observed mass covers the whole prefix while the coefficient belongs to the
    // requested character.
    EXPECT_EQ(projection->observed_mass, of(g * rows.mass + mpq_class(6, 20)));
    EXPECT_EQ(requested_mass(projection->coefficients), of(g * rows.coefficient(c.ch) + mpq_class(c.evidence, 20)));
    EXPECT_EQ(std::get<RequestedExactCharMass>(projection->coefficients.value).ch, c.ch);
    EXPECT_EQ(projection->range->group->lo, kAb);
    // kBa - 1 is the id of b, the first word past the range, so hi is exclusive.
    EXPECT_EQ(projection->range->group->hi, kBa - 1);
    EXPECT_GT(budget.fraction_operations, 0u);
  }
  EXPECT_EQ(source.stats.projections.value(), 5u);
}

// What the exact kernel does with a projection: scatter it by the state's mass, then add the
// base part with the projection's weight.
TEST(ProjectStateCharactersExact, ServesTheKernelsScatterAndBasePart) {
  const Fixture f;
  PredictionSource source = f.source();
  ExactBitBudget budget;
  auto projection = project(source, kBothRows, "a", 'b', std::nullopt, 0, &budget);
  ASSERT_TRUE(projection.has_value()) << projection.error().text;
  const ExactFraction state_mass = q(2, 3);
  ExactCharMasses target = ExactCharMasses::requested('b');
  // The coefficients are moved out here; base_weight and range are separate members and are still
  // needed below.
  ASSERT_TRUE(scatter_projection_exact(target, std::move(projection->coefficients), state_mass, budget, nullptr));
  // The scatter has already applied the state's mass to the coefficients, but the base part goes
  // straight into the target, so its weight has to be multiplied by the same mass first.
  const ExactFraction base_weight = *exact_fraction_mul(projection->base_weight, state_mass, budget, nullptr);
  ASSERT_TRUE(add_base_character_masses_exact(source.view, target, *projection->range, base_weight, false, budget,
                                              nullptr));
  const RowsPart rows = both_rows_under_a();
  // The default evidence has A = B, so g is 1. With 0.41 from the rows and 0.385 x 7/30 from the
  // base, times 2/3, the result is 2999/9000.
  EXPECT_EQ(requested_mass(target),
            of(mpq_class(2, 3) * (rows.coefficient('b') + rows.weight * mpq_class(7, 30))));
}

TEST(ProjectStateCharactersExact, EvidenceWithoutEntriesScalesOrLeavesTheRows) {
  const Fixture f;
  const RowsPart rows = both_rows_under_a();
  struct Case {
    const char* name;
    EvidenceRecord evidence;
    mpq_class g;
  };
  // With A = B the rows pass through unchanged. With A = 2B everything is halved, so the
  // coefficient of b goes from 0.41 to 0.205, and the other half appears nowhere because there is
  // no entry to carry it.
  const Case cases[] = {
      {"A = B", record(7, 7), mpq_class(1)},
      {"A = 2B", record(8, 4), mpq_class(1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source({c.evidence});
    const auto projection = project(source, kBothRows, "a", 'b');
    ASSERT_TRUE(projection.has_value()) << projection.error().text;
    EXPECT_EQ(projection->base_weight, of(c.g * rows.weight));
    EXPECT_EQ(projection->observed_mass, of(c.g * rows.mass));
    EXPECT_EQ(requested_mass(projection->coefficients), of(c.g * rows.coefficient('b')));
  }
}

TEST(ProjectStateCharactersExact, RowsOfEachKindAndNone) {
  const Fixture f;
  const mpq_class l2(kN - kBiAb - kBiAc - kBiBa, kN);
  struct Case {
    const char* name;
    LatticeState state;
    mpq_class weight, mass, b;
  };
  // An empty older token rules out the trigram row, which leaves weight 0.55, mass 0.4 and 0.3 for
  // b. A last token of another kind selects no row, so the full weight 1 stays with the base. For
  // the sentence start the row's share is taken over 2N: 1 - 0.5/2 = 3/4.
  const Case cases[] = {
      {"bigram only", {HistoryToken{}, word(kB)}, l2, mpq_class(kBiAb + kBiAc, kN), mpq_class(kBiAb, kN)},
      {"no row at all", {word(kC), kOther}, 1, 0, 0},
      {"the sentence start's row holds no word under a", {HistoryToken{}, {HistoryTokenKind::SentenceStart, 0}},
       mpq_class(2 * kN - 500000000, 2 * kN), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    const auto projection = project(source, c.state, "a", 'b');
    ASSERT_TRUE(projection.has_value()) << projection.error().text;
    EXPECT_EQ(projection->base_weight, of(c.weight));
    EXPECT_EQ(projection->observed_mass, of(c.mass));
    EXPECT_EQ(requested_mass(projection->coefficients), of(c.b));
  }
}

TEST(ProjectStateCharactersExact, APrefixNothingExtendsSkipsTheRowsButNotTheEvidence) {
  const Fixture f;
  // No vocabulary word extends "ax" nor "x"; the external word "ax" still extends "a" only.
  for (const char* prefix : {"abc", "x"}) {
    SCOPED_TRACE(prefix);
    PredictionSource source =
        f.source({record(10, 4, {{word(kAbc), mpz_class(1)}, {external(0), mpz_class(5)}})});
    const auto projection = project(source, kBothRows, prefix, 'x');
    ASSERT_TRUE(projection.has_value()) << projection.error().text;
    // Compares the shared pointers, not their contents: a prefix without extensions must get the
    // source's one empty range.
    EXPECT_EQ(projection->range, source.prefix_ranges.empty);
    EXPECT_TRUE(source.bigram_rows.empty());  // the rows were never looked up
    // The evidence still applies although the rows are skipped: 4/10 is B/A. The entry abc is no
    // longer than the prefix abc and ax does not begin with either prefix, so neither adds to the
    // observed mass.
    EXPECT_EQ(projection->base_weight, q(4, 10));
    EXPECT_EQ(projection->observed_mass, ExactFraction{});
    EXPECT_EQ(requested_mass(projection->coefficients), ExactFraction{});
  }
  // The record names external word 1 before that word exists. This works because the id is looked
  // up during the projection, so xyz has to be added before project is called.
  PredictionSource source = f.source({record(10, 4, {{external(0), mpz_class(5)}, {external(1), mpz_class(1)}})});
  source.add_external_word("xyz");
  const auto projection = project(source, kBothRows, "x", 'y');
  ASSERT_TRUE(projection.has_value()) << projection.error().text;
  EXPECT_TRUE(source.bigram_rows.empty());
  EXPECT_EQ(projection->base_weight, q(4, 10));
  EXPECT_EQ(projection->observed_mass, q(1, 10));
  EXPECT_EQ(requested_mass(projection->coefficients), q(1, 10));
}

// With a context a word of the evidence must be neither blocked nor excluded as a whole, and its
// rest after the prefix must be admissible there; without one every extending word counts.
TEST(ProjectStateCharactersExact, OneFilterForTheEvidenceWordsUnderAContext) {
  struct Case {
    const char* name;
    std::optional<std::string_view> context;
    TextSet blocked_words;
    std::set<std::string, std::less<>> rejected;
    TextMap<TextSet> rules;
    long admitted;  // of 10, over ab 2, ac 1, ad 3
    long d;         // of 10
  };
  // Each expected sum is 2 + 1 + 3 = 6 less the words dropped: ad blocked leaves 3, ab excluded
  // leaves 4, ac dropped because its rest c is blocked leaves 5, and ab dropped because b may not
  // follow 好 leaves 4. The first case sets filters that would drop words, to show that they are
  // ignored without a context.
  const Case cases[] = {
      {"no context", std::nullopt, {"ad", "c"}, {"ab"}, {}, 6, 3},
      {"a context that filters nothing", "x", {}, {}, {}, 6, 3},
      {"the whole text blocked", "x", {"ad"}, {}, {}, 3, 0},
      {"the whole text excluded", "x", {}, {"ab"}, {}, 4, 3},
      {"the rest blocked", "x", {"c"}, {}, {}, 5, 3},
      {"a rule of the context", "好", {}, {}, {{"好", {"b"}}}, 4, 3},
  };
  const Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is shared by all cases, so both block lists are assigned every time, empty ones
    // included; otherwise one case's rules would carry over into the next.
    f.engine->assets.block.blocked_words = c.blocked_words;
    f.engine->assets.block.blocked_word_pairs = c.rules;
    auto layer = std::make_shared<UserLayer>();
    layer->choice.rejected_candidates = c.rejected;
    PredictionSource source =
        f.source({record(10, 4, {{word(kAb), mpz_class(2)}, {word(kAc), mpz_class(1)}, {word(kAd), mpz_class(3)}})},
                 layer);
    // This state selects no row, so the observed mass comes from the evidence entries alone.
    const auto projection = project(source, {word(kC), kOther}, "a", 'd', c.context);
    ASSERT_TRUE(projection.has_value()) << projection.error().text;
    // The weight stays at 4/10 however many words are filtered: the share of a dropped word is not
    // handed back to the base.
    EXPECT_EQ(projection->base_weight, q(4, 10));
    EXPECT_EQ(projection->observed_mass, q(c.admitted, 10));
    EXPECT_EQ(requested_mass(projection->coefficients), q(c.d, 10));
  }
  f.engine->assets.block = {};
}

TEST(ProjectStateCharactersExact, Failures) {
  const Fixture f;
  struct Case {
    const char* name;
    LatticeState state;
    std::uint64_t handle;
    std::vector<EvidenceRecord> evidence;
    std::string text;
  };
  // Most of the bad ids lie just past the end: one record makes handle 1 invalid, eight words make
  // id 8 invalid and one external word makes external id 1 invalid. In the last case A and B
  // differ, so the evidence has an effect, and B/A would divide by zero.
  const Case cases[] = {
      {"handle equal to the count", kBothRows, 1, {record(1, 1)}, "invalid_evidence_id"},
      {"previous word out of range", {word(8), word(kB)}, 0, {record(1, 1)}, "invalid_target_word_id"},
      {"external word out of range", {HistoryToken{}, external(1)}, 0, {record(1, 1)}, "invalid_external_word_id"},
      {"no last token", {word(kB), HistoryToken{}}, 0, {record(1, 1)}, "invalid_target_word_id"},
      {"evidence word out of range", kBothRows, 0, {record(2, 1, {{word(9), mpz_class(1)}})}, "invalid_target_word_id"},
      {"evidence with effect over a zero total", kBothRows, 0, {record(0, 1)}, "exact_zero_denominator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source(c.evidence);
    const auto projection = project(source, c.state, "a", 'b', std::nullopt, c.handle);
    ASSERT_FALSE(projection.has_value());
    EXPECT_EQ(projection.error().text, c.text);
  }

  // A state without a last token is refused even where no row would be looked up.
  PredictionSource barren = f.source();
  EXPECT_EQ(failure_of(project(barren, {word(kB), HistoryToken{}}, "x", 'b')), "invalid_target_word_id");

  PredictionSource source = f.source();
  // The rows' denominator 10^9 takes 30 bits, more than the 20 allowed here, so the projection has
  // to stop with the budget's own error.
  ExactBitBudget tight{.enabled = true, .limit_bits = 20};
  EXPECT_EQ(failure_of(project(source, kBothRows, "a", 'b', std::nullopt, 0, &tight)), "budget_exceeded_exact_bits");
}

TEST(ProjectStateCharactersExact, GroupSumsPastSixtyFourBitsFail) {
  const Fixture f;
  PredictionSource source = f.source();
  // This first projection creates the row of b in the source and its memo for the prefix a;
  // without it there would be nothing below to replace.
  ASSERT_TRUE(project(source, kBothRows, "a", 'b').has_value());
  // Each count fits; their sum does not. The row's memo is where the groups come from.
  ASSERT_NE(source.bigram_rows.find(kB), nullptr);
  const ObservedRowRef row = *source.bigram_rows.find(kB);
  // The key is already present, so a plain insert would keep the old groups. The new counts add up
  // to 2^64, one more than the type holds, and would wrap to 0 if the sum were not checked.
  row->group_memo.insert_or_assign(
      "a", std::make_shared<const CharCounts>(CharCounts{{'b', std::numeric_limits<std::uint64_t>::max()}, {'c', 1}}));
  const auto projection = project(source, kBothRows, "a", 'b');
  ASSERT_FALSE(projection.has_value());
  EXPECT_EQ(projection.error().text, "projected coefficient sum overflow");
  EXPECT_EQ(projection.error().category, PredictionCategory::Failed);
}

TEST(ProjectStateCharactersExact, ASetCancelFlagAtEntryComputesNothing) {
  const Fixture f;
  PredictionSource source = f.source({record(20, 11, {{word(kAb), mpz_class(3)}})});
  ExactBitBudget budget;
  CancelFlag cancel{1};
  const auto projection = project(source, kBothRows, "a", 'b', std::nullopt, 0, &budget, &cancel);
  ASSERT_FALSE(projection.has_value());
  EXPECT_TRUE(projection.error().is_cancelled());
  // Cancellation comes before every side effect: no fraction is measured, no prefix range or row
  // is stored, and the projection is not counted in the statistics. A later request on the same
  // source therefore starts as if this one had not been made.
  EXPECT_EQ(budget.peak_bits, 0u);
  EXPECT_EQ(budget.fraction_operations, 0u);
  EXPECT_TRUE(source.prefix_ranges.ranges.empty());
  EXPECT_TRUE(source.bigram_rows.empty());
  EXPECT_EQ(source.stats.projections.value(), 0u);
}

}  // namespace
}  // namespace tavn
