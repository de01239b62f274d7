// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/word_probability.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/mixture_kernel.h"
#include "ime_core/zh_prediction/source_model.h"
#include "lexicon_fixture/lexicon_fixture.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

// Words a, b, c, d with counts 5, 7, 2, 3 and a stored total V of 40 (not their sum, so a model
// that scaled by the sum would show). Rows, scale S = 10^9:
//   bigram b -> {a: 0.1 S, c: 0.3 S, d: 0.2 S}, beta = 0.4 S
//   bigram <s> -> {a: 0.5 S}, N = 2 S, beta = 1.5 S
//   trigram (a, b) -> {c: 0.4 S, d: 0.1 S}, beta = 0.5 S
//   trigram (b, c) -> {a: 0.2 S}, beta = 0.8 S (c has no bigram row)
constexpr std::uint32_t kA = 0, kB = 1, kC = 2, kD = 3;
// Probabilities in the tables are whole numbers out of this scale. It is divisible by 10, so kS /
// 10 and its multiples are exact and the fractions expected below carry no rounding.
constexpr std::uint32_t kS = kImlxProbabilityScale;
constexpr std::uint64_t kStoredTotal = 40;

testdata::ImlxTables model_tables() {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"a", "b", "c", "d"});
  // The counts follow the word ids: a is 0, b is 1, c is 2, d is 3. They sum to 17, so a share
  // taken of the sum would be 3/17 for d where the model must give 3/40.
  tables.counts = {5, 7, 2, 3};
  tables.bigrams = {{kB, {{kA, kS / 10}, {kC, 3 * (kS / 10)}, {kD, 2 * (kS / 10)}}},
                    {kSentenceStartWordId, {{kA, kS / 2}}}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  tables.trigrams = {{kA, kB, {{kC, 4 * (kS / 10)}, {kD, kS / 10}}}, {kB, kC, {{kA, 2 * (kS / 10)}}}};
  return tables;
}

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
constexpr HistoryToken external(std::uint32_t id) { return {HistoryTokenKind::ExternalWord, id}; }
constexpr HistoryToken kStart{HistoryTokenKind::SentenceStart, 0};
constexpr HistoryToken kOther{HistoryTokenKind::OtherToken, 0};
constexpr HistoryToken kNone{};

// GMP expects rationals in lowest terms with a positive denominator and does not reduce them on
// construction, so 2/40 has to be turned into 1/20 before it is used in arithmetic or compared.
mpq_class q(long n, long d) {
  mpq_class r(n, d);
  r.canonicalize();
  return r;
}

// The exact value of significand times 2 to the exponent. A finite double is itself a fraction
// over a power of two, so nothing is rounded: significand 0.75 with exponent -2 gives 3/16.
mpq_class value_of(ScaledNumber x) {
  mpq_class v(x.significand);
  if (x.exponent >= 0) {
    mpq_mul_2exp(v.get_mpq_t(), v.get_mpq_t(), static_cast<mp_bitcnt_t>(x.exponent));
  } else {
    // The bit count is unsigned, so a negative exponent is negated first and applied as a
    // division.
    mpq_div_2exp(v.get_mpq_t(), v.get_mpq_t(), static_cast<mp_bitcnt_t>(-x.exponent));
  }
  return v;
}

// The interval holds the exact value and is no wider than 2^-40 of it: outward rounding, not a
// vague bound.
void expect_encloses(const ScaledInterval& p, const mpq_class& exact, const std::string& what) {
  // The width allowed below is relative to the value, and relative to zero there is none. A zero
  // probability must therefore come out as the exact zero interval.
  if (exact == 0) {
    EXPECT_EQ(p, ScaledInterval::zero()) << what;
    return;
  }
  const mpq_class lo = value_of(p.lo);
  const mpq_class hi = value_of(p.hi);
  EXPECT_LE(lo, exact) << what;
  EXPECT_GE(hi, exact) << what;
  // The allowed width is the value divided by 2^40; for 1/10 that is about 9.1e-14.
  mpq_class slack = exact;
  mpq_div_2exp(slack.get_mpq_t(), slack.get_mpq_t(), 40);
  EXPECT_LE(hi - lo, slack) << what;
}

// A context's evidence: the total A, the escape B and the counts of single tokens. The mixture is
// B / A times the n-gram value plus the token's count over A.
EvidenceRecord record(long total, long escape, EvidenceMap tokens = {}) {
  return EvidenceRecord{mpz_class(total), mpz_class(escape), std::move(tokens)};
}

// An engine over the model above with a source on top. The engine is declared first because
// members are initialised in that order and the source is built from it.
struct Fixture {
  std::shared_ptr<Engine> engine = testdata::with_ngram_sums(testdata::engine_from_tables(model_tables()));
  PredictionSource source{engine};

  Fixture() {
    // The loader insists that the stored total is the sum; the model must still read the stored one.
    engine->lexicon.total_count = kStoredTotal;
    // The only external word, so external(0) is valid and external(1) is already out of range.
    source.add_external_word("zz");
  }

  std::uint64_t add_evidence(EvidenceRecord r) {
    // The handle is the record's index in the table: the first record gets 0, and a handle equal
    // to the number of records is the smallest invalid one.
    source.evidence_table.push_back(std::make_shared<const EvidenceRecord>(std::move(r)));
    return source.evidence_table.size() - 1;
  }

  std::string failure(std::uint64_t handle, LatticeState state, HistoryToken w, const CancelFlag* cancel = nullptr) {
    // A call that succeeds gives the text "succeeded", so an expected failure that does not happen
    // appears as a readable mismatch.
    const auto p = mixture_word_probability(source, handle, state, w, cancel);
    return p ? std::string("succeeded") : std::string(p.error().code());
  }
};

TEST(MixtureWordProbability, EnclosesTheInterpolatedModelMixedWithEachKindOfEvidence) {
  struct Case {
    const char* name;
    LatticeState state;
    HistoryToken word;
    mpq_class ngram;
  };
  // The expected values follow one pattern: the trigram share, plus its left-over weight times
  // (the bigram share plus its left-over weight times count / V). A level without a row passes its
  // full weight down. For c after (a, b): 4/10 + 5/10 * (3/10 + 4/10 * 2/40) = 0.56. The sentence
  // start row is divided by its own N of 2 S, not by S, so 0.5 S becomes 1/4 and 1.5 S becomes
  // 3/4.
  const std::vector<Case> cases = {
      {"neither row: count / V", {kNone, word(kC)}, word(kD), q(3, 40)},
      {"absent from both rows", {word(kA), word(kB)}, word(kB), q(5, 10) * q(4, 10) * q(7, 40)},
      {"in both rows", {word(kA), word(kB)}, word(kC), q(4, 10) + q(5, 10) * (q(3, 10) + q(4, 10) * q(2, 40))},
      {"trigram row only", {word(kA), word(kB)}, word(kD), q(1, 10) + q(5, 10) * (q(2, 10) + q(4, 10) * q(3, 40))},
      {"bigram row only", {kNone, word(kB)}, word(kA), q(1, 10) + q(4, 10) * q(5, 40)},
      {"trigram without a bigram row", {word(kB), word(kC)}, word(kA), q(2, 10) + q(8, 10) * q(5, 40)},
      {"sentence start row", {kNone, kStart}, word(kA), q(1, 4) + q(3, 4) * q(5, 40)},
      {"other token before", {kOther, word(kB)}, word(kD), q(2, 10) + q(4, 10) * q(3, 40)},
      {"external word", {word(kA), word(kB)}, external(0), mpq_class(0)},
  };
  struct Evidence {
    const char* name;
    EvidenceRecord record;
    bool effect;
  };
  // A context without entries whose total equals its escape changes nothing, and that holds for 0
  // and 0 as well, where B / A could not be computed. With 8 and 6 the n-gram value shrinks to 3/4
  // of itself although no token has an entry.
  std::vector<Evidence> contexts;
  contexts.push_back({"no entries, A = B", record(5, 5), false});
  contexts.push_back({"no entries, A = B = 0", record(0, 0), false});
  contexts.push_back({"no entries, A != B", record(8, 6), true});
  // Escape 6 and the entries 3 and 1 add up to the total of 10. For c after (a, b) this gives 6/10
  // * 0.56 + 3/10 = 0.636; the external word has no n-gram share and is left with 1/10.
  contexts.push_back({"entries", record(10, 6, {{word(kC), mpz_class(3)}, {external(0), mpz_class(1)}}), true});

  Fixture f;
  TransitionCache transitions;
  for (Evidence& context : contexts) {
    const mpq_class a(context.record.total);
    const mpq_class b(context.record.escape);
    // Copied before the record is moved into the source on the next line, after which the
    // context's own tokens can no longer be relied on.
    const EvidenceMap tokens = context.record.tokens;
    const std::uint64_t handle = f.add_evidence(std::move(context.record));
    for (const Case& c : cases) {
      mpq_class expected = c.ngram;
      if (context.effect) {
        const auto entry = tokens.find(c.word);
        // A word without an entry still gets the scaled n-gram part; only the added share is zero.
        expected = b / a * c.ngram + (entry == tokens.end() ? mpq_class(0) : mpq_class(entry->second) / a);
      }
      const std::string what = std::string(c.name) + " / " + context.name;
      const auto p = mixture_word_probability(f.source, handle, c.state, c.word, nullptr);
      ASSERT_TRUE(p.has_value()) << what << ": " << p.error().code();
      expect_encloses(*p, expected, what);

      // The exact twin gives the value itself, reduced.
      ExactBitBudget budget;
      const auto exact = mixed_token_probability(f.source, handle, c.state, c.word, transitions, budget, nullptr);
      ASSERT_TRUE(exact.has_value()) << what << ": " << exact.error().code();
      // The expected fraction is in lowest terms, so comparing numerator and denominator one by
      // one also proves that the exact result was reduced.
      EXPECT_EQ(exact->numerator, expected.get_num()) << what;
      EXPECT_EQ(exact->denominator, expected.get_den()) << what;
    }
  }
  // Four contexts times nine cases make 36 different keys, and both the interval memo and the
  // exact cache hold one entry for each, results of zero included.
  EXPECT_EQ(f.source.word_probabilities.size(), contexts.size() * cases.size());
  EXPECT_EQ(transitions.size(), contexts.size() * cases.size());
}

TEST(MixedTokenProbability, ACachedKeyCostsNoExactWorkAndAFailureCachesNothing) {
  Fixture f;
  const std::uint64_t handle = f.add_evidence(record(10, 6, {{external(0), mpz_class(1)}}));
  // A = B = 3 without entries, a context that changes nothing. The two records take handles 0 and
  // 1, which makes 2 the first invalid handle further down.
  const std::uint64_t trivial = f.add_evidence(record(3, 3));
  TransitionCache cache;
  const LatticeState state{word(kA), word(kB)};
  ExactBitBudget budget;
  const auto first = mixed_token_probability(f.source, handle, state, word(kC), cache, budget, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().code();
  EXPECT_EQ(budget.transition_cache_entries, 1u);
  EXPECT_EQ(f.source.stats.ngram_evaluations.value(), 1u);

  // The second ask is a copy: no exact operation, no charge, one hit; the cache answers before
  // the cancel flag is read.
  const ExactBitBudget before = budget;
  // Raised before the second ask: that ask can only succeed if the cached answer is returned
  // without looking at the flag.
  CancelFlag cancel{1};
  const auto again = mixed_token_probability(f.source, handle, state, word(kC), cache, budget, &cancel);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(budget.transition_cache_hits, 1u);
  EXPECT_EQ(budget.fraction_operations, before.fraction_operations);
  EXPECT_EQ(budget.peak_bits, before.peak_bits);
  // Still one evaluation in total, so the hit did not go back to the n-gram model either.
  EXPECT_EQ(f.source.stats.ngram_evaluations.value(), 1u);
  // A non-word slot's id does not make another key.
  const LatticeState started{kNone, kStart};
  ASSERT_TRUE(mixed_token_probability(f.source, handle, started, word(kA), cache, budget, nullptr).has_value());
  // The id 9 of the sentence start is ignored, and the raised flag proves it: had this been taken
  // for a new key, the call would have ended as cancelled.
  EXPECT_TRUE(mixed_token_probability(f.source, handle, {kNone, {HistoryTokenKind::SentenceStart, 9}}, word(kA), cache,
                                      budget, &cancel)
                  .has_value());

  // An external word: nothing from the model, exactly its evidence share.
  EXPECT_EQ(*mixed_token_probability(f.source, trivial, state, external(0), cache, budget, nullptr), ExactFraction{});
  EXPECT_EQ(*mixed_token_probability(f.source, handle, state, external(0), cache, budget, nullptr),
            (ExactFraction{mpz_class(1), mpz_class(10)}));

  // The evidence id is checked after the n-gram part, and a failure caches nothing.
  const std::size_t entries = cache.size();
  const std::uint64_t evaluations = f.source.stats.ngram_evaluations.value();
  // The evaluation counter goes up by one although the call fails, which shows that the n-gram
  // part ran before the handle was looked at.
  const auto bad = mixed_token_probability(f.source, 2, state, word(kD), cache, budget, nullptr);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().text, "invalid_evidence_id");
  EXPECT_EQ(f.source.stats.ngram_evaluations.value(), evaluations + 1);
  EXPECT_EQ(cache.size(), entries);
  // A sentence start can stand in the state but cannot be the predicted word, and it is refused
  // with the same text as an id outside the vocabulary.
  EXPECT_EQ(mixed_token_probability(f.source, handle, state, kStart, cache, budget, nullptr).error().text,
            "invalid_target_word_id");
  EXPECT_EQ(mixed_token_probability(f.source, handle, {word(9), word(kB)}, word(kA), cache, budget, nullptr)
                .error()
                .text,
            "invalid_target_word_id");
  // The word d has not been cached for this handle, since the attempt above used an invalid one.
  // The call has to compute, so here the flag is read and ends it.
  EXPECT_TRUE(mixed_token_probability(f.source, handle, state, word(kD), cache, budget, &cancel).error().is_cancelled());
  EXPECT_EQ(cache.size(), entries);
}

TEST(MixtureWordProbability, ARepeatedTripleIsAnsweredFromTheMemoWithoutValidation) {
  Fixture f;
  const std::uint64_t handle = f.add_evidence(record(10, 6, {{external(0), mpz_class(1)}}));
  const LatticeState state{word(kA), word(kB)};
  const auto first = mixture_word_probability(f.source, handle, state, word(kC), nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().code();
  // These counters tell a memo hit from a repeated computation, which would return the same
  // interval and so could not be told apart by its value.
  const std::uint64_t reads = f.source.stats.word_text_reads.value();
  const std::uint64_t counts = f.source.stats.word_count_reads.value();
  const auto again = mixture_word_probability(f.source, handle, state, word(kC), nullptr);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(f.source.stats.word_text_reads.value(), reads);
  EXPECT_EQ(f.source.stats.word_count_reads.value(), counts);

  // An external word that no longer validates still answers from the memo.
  const auto ext = mixture_word_probability(f.source, handle, {kNone, kStart}, external(0), nullptr);
  ASSERT_TRUE(ext.has_value()) << ext.error().code();
  expect_encloses(*ext, q(1, 10), "external word with an entry");
  // Takes the external word away from the source. The triple already answered is still found in
  // the memo, while external(1), never asked before, goes through validation and fails.
  f.source.external_words.clear();
  const auto remembered = mixture_word_probability(f.source, handle, {kNone, kStart}, external(0), nullptr);
  ASSERT_TRUE(remembered.has_value()) << remembered.error().code();
  EXPECT_EQ(*remembered, *ext);
  EXPECT_EQ(f.failure(handle, {kNone, kStart}, external(1)), "invalid_external_word_id");

  // Ids of non-word tokens do not count: the same state with other ids is the same triple.
  const auto start = mixture_word_probability(f.source, handle, {kNone, kStart}, word(kA), nullptr);
  ASSERT_TRUE(start.has_value());
  // The size before the variations. Other ids on non-word tokens must leave it unchanged, while a
  // new handle, a new last and previous token, and a new target word add one entry each, three in
  // all.
  const std::size_t stored = f.source.word_probabilities.size();
  const LatticeState other_ids{{HistoryTokenKind::None, 9}, {HistoryTokenKind::SentenceStart, 4}};
  const auto same = mixture_word_probability(f.source, handle, other_ids, word(kA), nullptr);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, *start);
  EXPECT_EQ(f.source.word_probabilities.size(), stored);
  // ...while the handle, each slot and the word's id do.
  ASSERT_TRUE(mixture_word_probability(f.source, f.add_evidence(record(1, 1)), state, word(kC), nullptr));
  ASSERT_TRUE(mixture_word_probability(f.source, handle, {kNone, word(kB)}, word(kC), nullptr));
  ASSERT_TRUE(mixture_word_probability(f.source, handle, state, word(kD), nullptr));
  EXPECT_EQ(f.source.word_probabilities.size(), stored + 3);
}

TEST(MixtureWordProbability, ValidatesThePreviousTokenThenTheLastThenTheWordThenTheHandle) {
  struct Case {
    LatticeState state;
    HistoryToken word;
    std::uint64_t handle;
    const char* expected;
  };
  // Most cases break more than one part, and the expected text tells which was looked at first. In
  // the first, the previous token is an unknown word and the last an unknown external word, and
  // the previous one is reported; the second swaps them and the report changes with them. Handle 0
  // is the only valid one.
  const std::vector<Case> cases = {
      {{word(9), external(5)}, external(7), 0, "invalid_target_word_id"},
      {{external(5), word(9)}, word(9), 0, "invalid_external_word_id"},
      {{kNone, word(9)}, external(7), 0, "invalid_target_word_id"},
      {{kNone, word(kB)}, external(7), 1, "invalid_external_word_id"},
      {{kNone, word(kB)}, word(4), 1, "invalid_target_word_id"},
      {{kNone, word(kB)}, kStart, 0, "invalid_target_word_id"},
      {{kNone, word(kB)}, kOther, 0, "invalid_target_word_id"},
      {{kNone, word(kB)}, word(kC), 1, "invalid_evidence_id"},  // the handle equal to the count
      {{kNone, word(kB)}, external(0), 7, "invalid_evidence_id"},
  };
  Fixture f;
  f.add_evidence(record(1, 1));
  for (const Case& c : cases) {
    EXPECT_EQ(f.failure(c.handle, c.state, c.word), c.expected)
        << static_cast<int>(c.word.kind) << "/" << c.word.id << " handle " << c.handle;
  }
  // None of the refused calls, not even those that failed only at the handle, left an entry.
  EXPECT_TRUE(f.source.word_probabilities.empty());
}

TEST(MixtureWordProbability, ZeroDenominatorsFailAndStoreNothing) {
  {
    Fixture f;
    const std::uint64_t handle = f.add_evidence(record(1, 1));
    // The state ends in c, which has no bigram row, so the value would be count / V at once, here
    // 3 / 0.
    f.engine->lexicon.total_count = 0;
    EXPECT_EQ(f.failure(handle, {kNone, word(kC)}, word(kD)), "numerically_unproven: denominator lower bound is zero");
    EXPECT_TRUE(f.source.word_probabilities.empty());
  }
  {
    // A row whose denominator N is zero.
    Fixture f;
    const std::uint64_t handle = f.add_evidence(record(1, 1));
    // Put among the source's loaded rows before the first call, so that the lookup for d finds it
    // in place of the model's own answer, which is that d has no row.
    f.source.bigram_rows.emplace(kD, std::make_shared<const ObservedRow>(ObservedRow{RowSlice{}, 0, 0, {}}));
    EXPECT_EQ(f.failure(handle, {kNone, word(kD)}, word(kA)), "numerically_unproven: denominator lower bound is zero");
    EXPECT_TRUE(f.source.word_probabilities.empty());
  }
  {
    // A context with effect whose A is zero, with and without entries.
    Fixture f;
    const std::uint64_t entries = f.add_evidence(record(0, 0, {{word(kC), mpz_class(1)}}));
    // No entries, but total 0 and escape 2 differ, so the context has an effect and would divide
    // by its total. With 0 and 0 it would have been skipped.
    const std::uint64_t share = f.add_evidence(record(0, 2));
    // A zero total in the evidence has its own code, different from the one for a zero denominator
    // within the n-gram model.
    EXPECT_EQ(f.failure(entries, {kNone, word(kB)}, word(kC)), "exact_zero_denominator");
    EXPECT_EQ(f.failure(share, {kNone, word(kB)}, word(kC)), "exact_zero_denominator");
    EXPECT_TRUE(f.source.word_probabilities.empty());
  }
}

TEST(MixtureWordProbability, ACancelledCallFailsEvenOnAMemoHit) {
  Fixture f;
  const std::uint64_t handle = f.add_evidence(record(4, 2, {{word(kC), mpz_class(2)}}));
  CancelFlag cancel{1};
  EXPECT_EQ(f.failure(handle, {word(kA), word(kB)}, word(kC), &cancel), "cancelled");
  EXPECT_TRUE(f.source.word_probabilities.empty());
  ASSERT_TRUE(mixture_word_probability(f.source, handle, {word(kA), word(kB)}, word(kC), nullptr));
  // The triple is stored by now, and the call is cancelled all the same: here the flag is read
  // before the memo. The exact variant does it the other way round and answers a cached key first.
  EXPECT_EQ(f.failure(handle, {word(kA), word(kB)}, word(kC), &cancel), "cancelled");
}

TEST(MixtureWordProbability, AnAllocationRefusedByTheMemoFailsAndStoresNothing) {
  Fixture f;
  const std::uint64_t handle = f.add_evidence(record(1, 1));
  const LatticeState state{word(kA), word(kB)};
  ASSERT_TRUE(observed_trigram_row(f.source, state.previous, state.last, nullptr));  // rows cached: no allocation
  {
    // With the rows loaded above, what is left to allocate is room in the memo, so the refusal
    // strikes there.
    test_support::RefusedAllocations refused;
    const auto p = mixture_word_probability(f.source, handle, state, word(kC), nullptr);
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error(), resource_allocation_failed());
  }
  EXPECT_TRUE(f.source.word_probabilities.empty());
  // The same call succeeds once memory is available, so the refused attempt did no lasting harm to
  // the memo.
  EXPECT_TRUE(mixture_word_probability(f.source, handle, state, word(kC), nullptr).has_value());
}

// Carried across one word, a map's states are asked in state order: the last tokens come and go,
// more of them than the shared parts keep, and every answer must be the one a lone call gives.
TEST(WordAfterStates, GivesEveryStateTheAnswerOfALoneCall) {
  // The last token changes and returns: b three times, then c, the sentence start, c again, a, d,
  // another token, b twice, an external word and c. The states (a, b) and (b, c) come twice, so
  // the second time the triple is already stored.
  const std::vector<LatticeState> states = {
      {kNone, word(kB)},     {word(kA), word(kB)}, {kOther, word(kB)},   {word(kB), word(kC)},
      {kNone, kStart},       {kNone, word(kC)},    {kNone, word(kA)},    {kNone, word(kD)},
      {kNone, kOther},       {word(kC), word(kB)}, {word(kA), word(kB)}, {kNone, external(0)},
      {word(kB), word(kC)},
  };
  const std::vector<HistoryToken> words = {word(kA), word(kB), word(kC), word(kD), external(0)};
  // Two sources with equal contents. With a single one, the second way of asking would only read
  // back from the memo what the first had stored, and the comparison would prove nothing.
  Fixture carried;
  Fixture lone;
  std::vector<std::uint64_t> handles;
  for (Fixture* f : {&carried, &lone}) {
    // Filled in the same order, so the handles are 0 and 1 in both sources and the list kept from
    // the last round fits either.
    handles = {f->add_evidence(record(1, 1)), f->add_evidence(record(10, 6, {{word(kC), mpz_class(3)}}))};
  }
  for (const std::uint64_t handle : handles) {
    for (const HistoryToken& w : words) {
      // One object per handle and word; the states pass through it in turn, and whatever it keeps
      // from one state must not change the answer for the next.
      WordAfterStates probability(handle, w);
      for (const LatticeState& state : states) {
        SCOPED_TRACE(testing::Message() << "handle " << handle << ", word " << w.id << ", after "
                                        << history_token_bits(state.previous) << "/"
                                        << history_token_bits(state.last));
        const auto shared = probability.after(carried.source, state, nullptr);
        const auto alone = mixture_word_probability(lone.source, handle, state, w, nullptr);
        ASSERT_TRUE(shared.has_value()) << shared.error().code();
        ASSERT_TRUE(alone.has_value()) << alone.error().code();
        // The intervals must be identical, both ends included. Two that merely enclose the same
        // exact value would not be enough, because either way of asking may fill the memo for the
        // other.
        EXPECT_EQ(*shared, *alone);
      }
    }
  }
  // Equal sizes show that carrying a word stores a triple under the same keys as a lone call, and
  // the repeated states add nothing.
  EXPECT_EQ(carried.source.word_probabilities.size(), lone.source.word_probabilities.size());
}

// One memo serves both ways in: a triple a carry stored is found by a lone call, and the other way
// round, so neither stores it twice.
TEST(WordAfterStates, FindsWhatALoneCallStoredAndStoresWhatItFinds) {
  Fixture f;
  const std::uint64_t handles[] = {f.add_evidence(record(1, 1)), f.add_evidence(record(10, 6, {{word(kC), mpz_class(3)}}))};
  // The handle here is a position in the array above, not yet the source's handle.
  struct Case {
    std::size_t handle;
    HistoryToken word;
    LatticeState state;
    bool carried_first;
  };
  // The first two cases use the same triple in opposite order. In the second it is already stored,
  // so both ways of asking must find it.
  const std::vector<Case> cases = {
      {0, word(kA), {kNone, word(kB)}, true},   {0, word(kA), {kNone, word(kB)}, false},
      {1, word(kA), {kNone, word(kB)}, false},  {1, word(kC), {word(kA), word(kB)}, true},
      {0, word(kC), {word(kA), word(kB)}, false}, {1, external(0), {kNone, kStart}, true},
      {0, word(kB), {word(kB), word(kC)}, true},  {0, word(kB), {word(kC), word(kB)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << ", word " << c.word.id
                                    << (c.carried_first ? ", carried first" : ", alone first"));
    const std::uint64_t handle = handles[c.handle];
    WordAfterStates probability(handle, c.word);
    const auto first = c.carried_first ? probability.after(f.source, c.state, nullptr)
                                       : mixture_word_probability(f.source, handle, c.state, c.word, nullptr);
    ASSERT_TRUE(first.has_value()) << first.error().code();
    // Measured after the first answer, so that a second entry for the same triple would show as
    // growth.
    const std::size_t stored = f.source.word_probabilities.size();
    const auto second = c.carried_first ? mixture_word_probability(f.source, handle, c.state, c.word, nullptr)
                                        : probability.after(f.source, c.state, nullptr);
    ASSERT_TRUE(second.has_value()) << second.error().code();
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(f.source.word_probabilities.size(), stored);
  }
}

// The rows a caller keeps beside a state are that state's: a slot that held another state's rows
// and weights (as a lattice position's slot does once its map changed) must not lend them.
TEST(WordAfterStates, RowsKeptForOneStateAreNotLentToAnother) {
  // Two states asked one after the other through the same kept rows. The pairs differ in the last
  // token, the previous token, or in whether a trigram or bigram row exists at all.
  struct Case {
    const char* name;
    LatticeState first;
    LatticeState then;
  };
  const std::vector<Case> cases = {
      {"another last token", {kNone, word(kB)}, {kNone, word(kC)}},
      {"a trigram row, then none", {word(kA), word(kB)}, {kNone, word(kB)}},
      {"no row, then a trigram row", {kNone, word(kC)}, {word(kB), word(kC)}},
      {"the sentence start, then a word", {kNone, kStart}, {kNone, word(kB)}},
      {"another previous token", {word(kA), word(kB)}, {word(kC), word(kB)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lone source never sees the kept rows or the first state, so its answers are the
    // reference. Its first record gets handle 0, as in the other source, and one handle serves
    // both.
    Fixture kept;
    Fixture lone;
    const std::uint64_t handle = kept.add_evidence(record(1, 1));
    lone.add_evidence(record(1, 1));
    // Lives across the WordAfterStates objects below, which are made anew for each word, so this
    // is the only thing besides the source that carries rows from the first state to the next.
    StateRows rows;
    // Two words after the first state fill the slot's rows and both weights.
    for (const HistoryToken w : {word(kD), word(kA)}) {
      WordAfterStates probability(handle, w);
      ASSERT_TRUE(probability.after(kept.source, c.first, rows, nullptr).has_value());
    }
    for (const HistoryToken w : {word(kA), word(kC), word(kD)}) {
      WordAfterStates probability(handle, w);
      // For c in the second case the right answer is 3/10 + 4/10 * 2/40 = 0.32. If the trigram row
      // of (a, b) were still used, it would be 0.56.
      const auto shared = probability.after(kept.source, c.then, rows, nullptr);
      const auto alone = mixture_word_probability(lone.source, handle, c.then, w, nullptr);
      ASSERT_TRUE(shared.has_value()) << shared.error().code();
      ASSERT_TRUE(alone.has_value()) << alone.error().code();
      EXPECT_EQ(*shared, *alone) << "word " << w.id;
    }
  }
}

// What a failed state found is not kept: the next state fails the same way and nothing is stored.
TEST(WordAfterStates, AFailureIsTheLoneCallsForEveryStateAndStoresNothing) {
  struct Case {
    const char* name;
    HistoryToken word;
    std::uint64_t handle;
    bool zero_total;
    const char* expected;
  };
  // Each case fails for a reason that does not depend on the state, so the same text is expected
  // after all three. With a zero total this holds because in each state some weight is left for
  // count / V, even where a row exists.
  const std::vector<Case> cases = {
      {"a word beyond the vocabulary", word(9), 0, false, "invalid_target_word_id"},
      {"an external word the source lacks", external(3), 0, false, "invalid_external_word_id"},
      {"a handle beyond the contexts", word(kC), 1, false, "invalid_evidence_id"},
      {"a zero total", word(kC), 0, true, "numerically_unproven: denominator lower bound is zero"},
  };
  const std::vector<LatticeState> states = {{kNone, word(kB)}, {word(kA), word(kB)}, {kNone, kStart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.add_evidence(record(1, 1));
    if (c.zero_total) f.engine->lexicon.total_count = 0;
    // The same object is asked for three states in a row, so something half found in the first
    // failure could turn up in the second.
    WordAfterStates probability(c.handle, c.word);
    for (const LatticeState& state : states) {
      const auto p = probability.after(f.source, state, nullptr);
      ASSERT_FALSE(p.has_value());
      EXPECT_EQ(p.error().text, c.expected);
      // The lone call on the same source must fail alike, which also shows that the carried
      // failure left no entry for it to find.
      EXPECT_EQ(f.failure(c.handle, state, c.word), c.expected);
    }
    EXPECT_TRUE(f.source.word_probabilities.empty());
  }
}

}  // namespace
}  // namespace tavn
