// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/context_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "gmp_allocation_trip.h"
#include "ime_core/base/utf8.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

// Expectations are worked out here from the closed formulas with GMP rationals: N(w) = w x 2^1074,
// the escape weight is the double nearest 7/3.
const mpz_class kTwoTo1074 = mpz_class(1) << 1074;

// Every finite double is a whole multiple of 2^-1074, so the product is an integer and no rounding
// happens. The denominator check guards that. N(1) is 2^1074 itself, and N(a) + N(b) is the exact
// sum, even where a + b would round as doubles.
mpz_class N(double w) {
  mpq_class q(w);
  q *= kTwoTo1074;
  q.canonicalize();
  EXPECT_EQ(q.get_den(), 1);
  return q.get_num();
}

// Uses kTwoTo1074 during static initialisation, so it has to stay below that constant: within one
// file, namespace-scope objects are initialised in the order they are written.
const mpz_class kEscape = N(2.3333333333333335);

// GMP compares rationals correctly only in lowest terms, and this constructor does not reduce
// them. Without canonicalize, 2/4 and 1/2 could compare as different.
mpq_class ratio(const mpz_class& numerator, const mpz_class& denominator) {
  mpq_class q(numerator, denominator);
  q.canonicalize();
  return q;
}

std::string han(char32_t c) {
  std::string text;
  append_utf8(text, c);
  return text;
}

const std::string kNi = han(0x4F60);    // 你
const std::string kHao = han(0x597D);   // 好
const std::string kMa = han(0x5417);    // 吗
const std::string kWo = han(0x6211);    // 我
const std::string kMen = han(0x4EEC);   // 们
const std::string kTa = han(0x4ED6);    // 他
const std::string kQi = han(0x6C14);    // 气, never in a lexicon below
const std::string kGe = han(0x4E2A);    // 个
const std::string kRi = han(0x65E5);    // 日

const std::vector<std::string> kQuantifiers = {
    han(0x4E2A), han(0x5E74), han(0x6708), han(0x5929), han(0x70B9), han(0x5143), han(0x6B21), han(0x5206), han(0x4EBA),
    han(0x5C81), han(0x53F7), han(0x4E07), han(0x4EBF), han(0x79CD), han(0x6761), han(0x4EF6), han(0x500D), han(0x65E5),
};

std::string pair_key(const std::string& left, const std::string& right) { return left + kPairSeparator + right; }

// The engine over the words, and the user state a test fills before it makes its source.
struct UserState {
  // Sorted and without duplicates once the constructor has run. A word's position here is its
  // lexicon id, so the list must not change after the engine is built from it.
  std::vector<std::string> words;
  std::shared_ptr<Engine> engine;
  std::shared_ptr<UserLayer> layer = std::make_shared<UserLayer>();
  std::shared_ptr<UserModel> model;  // attached when set
  double gamma = 0.0;

  // Sorting and removing duplicates come before the tables are built, so that tests may pass words
  // in any order and word() can still find ids by binary search.
  explicit UserState(std::vector<std::string> lexicon_words) : words(std::move(lexicon_words)) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    engine = testdata::engine_from_tables(testdata::minimal_v5_tables(words));
  }

  // Tests set gamma, the model and the layer's counts first and call this last. Two calls give two
  // sources with separate evidence tables and memos over the same user state.
  PredictionSource source() const { return PredictionSource(EngineView{gamma, model, engine, layer}); }

  // The id is the word's index in the sorted list. For a missing word the expectation fails, but a
  // token is still returned, so the test runs on with an id that means nothing.
  HistoryToken word(const std::string& text) const {
    const auto at = std::lower_bound(words.begin(), words.end(), text);
    EXPECT_TRUE(at != words.end() && *at == text) << "not a lexicon word";
    return {HistoryTokenKind::LexiconWord, static_cast<std::uint32_t>(at - words.begin())};
  }
};

// The invariants of a record: the total is not zero, no token is stored with mass zero, and escape
// plus token masses give the total exactly. Escape itself may be zero, as it is when gamma is 1.
void expect_balanced(const EvidenceRecord& record) {
  EXPECT_NE(record.total, 0);
  mpz_class sum = record.escape;
  for (const auto& [token, mass] : record.tokens) {
    EXPECT_NE(mass, 0);
    sum += mass;
  }
  EXPECT_EQ(sum, record.total) << "token masses and escape must add up to the total";
}

// Interns the context and gives its record, checked for balance.
const EvidenceRecord& intern(PredictionSource& source, std::string_view text, bool digit = false) {
  ExactBitBudget budget;
  const auto id = intern_context_evidence(source, text, digit, budget, nullptr);
  if (!id) ADD_FAILURE() << id.error().text;
  static const EvidenceRecord kNone{};
  if (!id) return kNone;
  // The table holds pointers to records, so this reference does not depend on the table's own
  // storage and outlives its growth. It is good only as long as the source keeps the record.
  const EvidenceRecord& record = *source.evidence_table.at(*id);
  expect_balanced(record);
  return record;
}

// Folds both outcomes into one string, so a test can compare an error code or "built" directly. It
// does not check the record.
std::string status_of(PredictionSource& source, std::string_view text, bool digit = false) {
  ExactBitBudget budget;
  const auto id = intern_context_evidence(source, text, digit, budget, nullptr);
  if (id) return "built";
  return std::string(id.error().code());
}

// With no evidence the record is 1 over 1 with no tokens: the escape takes the whole probability.
// The usual escape weight of 7/3 does not appear.
void expect_trivial(const EvidenceRecord& record) {
  EXPECT_EQ(record.total, 1);
  EXPECT_EQ(record.escape, 1);
  EXPECT_TRUE(record.tokens.empty());
}

TEST(ContextEvidence, NothingLearnedAndNoRecentCacheGivesTheTrivialEvidence) {
  UserState setup({kNi, kHao, kMa});
  // Pairs that follow another word, and right words that are not all Chinese, count for nothing.
  add_word_count(setup.layer->volatile_pairs, pair_key(kMa, kNi), 3.0);
  // Neither "ok" nor the mixed word is in the lexicon, yet the call succeeds. Text that is not
  // wholly Chinese is left out before the catalog lookup, which would otherwise report a missing
  // target.
  add_word_count(setup.layer->volatile_pairs, pair_key(kHao, "ok"), 3.0);
  add_word_count(setup.layer->volatile_pairs, pair_key(kHao, "x" + kNi), 3.0);
  auto source = setup.source();
  expect_trivial(intern(source, kNi + kHao));
}

TEST(ContextEvidence, LearnedPairsAloneShareWithTheEscape) {
  UserState setup({kNi, kHao, kMa, kWo});
  // Written straight into the successor map, keyed by the left word. The counts 3.0 and 1.5 make
  // the 4.5 in the total. The 9.0 for "ok" must show up neither in the tokens nor in the total.
  setup.layer->volatile_pairs.successors[kHao] = {{kNi, 3.0}, {kMa, 1.5}, {"ok", 9.0}};
  setup.layer->volatile_pairs.successors[kHao].emplace(kWo, 0.0);  // not positive: left out
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, kNi + kHao);
  EXPECT_EQ(record.escape, kEscape);
  EXPECT_EQ(record.total, kEscape + N(4.5));
  EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kNi), N(3.0)}, {setup.word(kMa), N(1.5)}}));
}

TEST(ContextEvidence, AnAttachedModelsPairsReplaceTheLayersVolatilePairs) {
  UserState setup({kNi, kHao, kMa});
  add_word_count(setup.layer->volatile_pairs, pair_key(kHao, kMa), 1.0);
  setup.model = std::make_shared<UserModel>();
  add_word_count(setup.model->bigrams, pair_key(kHao, kNi), 2.0);
  auto source = setup.source();
  // The layer's count for 吗 is gone from the result, not added to the model's: with a model
  // attached, its pairs are the only learned pairs read.
  EXPECT_EQ(intern(source, kHao).tokens, (EvidenceMap{{setup.word(kNi), N(2.0)}}));
}

TEST(ContextEvidence, PairsAreReadFromTheModelWhenOneIsAttachedEvenWithTheOtherTableEmpty) {
  struct Case {
    const char* name;
    bool attach_model;
    bool model_pair;
    bool layer_pair;
    bool evidence;
  };
  // The second row is the telling one: an attached model without pairs does not fall back to the
  // layer's, so the evidence is trivial. Which table is read depends on whether a model is there,
  // not on whether it has anything.
  const Case cases[] = {
      {"model pairs, empty layer", true, true, false, true},
      {"empty model, layer pairs", true, false, true, false},
      {"no model, layer pairs", false, false, true, true},
      {"no pairs anywhere", true, false, false, false},
  };
  for (const Case& c : cases) {
    UserState setup({kNi, kHao});
    if (c.attach_model) setup.model = std::make_shared<UserModel>();
    // Dereferences the model, so a row may ask for a model pair only if it also attaches one.
    if (c.model_pair) add_word_count(setup.model->bigrams, pair_key(kHao, kNi), 2.0);
    if (c.layer_pair) add_word_count(setup.layer->volatile_pairs, pair_key(kHao, kNi), 2.0);
    auto source = setup.source();
    const EvidenceRecord& record = intern(source, kHao);
    if (c.evidence) {
      EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kNi), N(2.0)}})) << c.name;
    } else {
      expect_trivial(record);
    }
  }
}

// Learned pairs 好 -> 你 (3) and 吗 (1.5); recent words 我 (2) and 吗 (0.5); recent pairs 好 -> 们 (1.25)
// and 好 -> 我 (0.75, doubled 1.5, below the recent word's 2).
UserState mixed_setup(double gamma) {
  UserState setup({kNi, kHao, kMa, kWo, kMen});
  add_word_count(setup.layer->volatile_pairs, pair_key(kHao, kNi), 3.0);
  add_word_count(setup.layer->volatile_pairs, pair_key(kHao, kMa), 1.5);
  setup.layer->cache_words = {{kWo, 2.0}, {kMa, 0.5}, {"ok", 4.0}};
  setup.layer->cache_pairs = {{pair_key(kHao, kMen), 1.25}, {pair_key(kHao, kWo), 0.75}};
  // Only its sign matters here: a positive value turns the recent side on. The shares are taken
  // over the weights that count, 2 + 0.5 + 2.5 = 5, and not over this 10.
  setup.layer->cache_total = 10.0;
  setup.gamma = gamma;
  return setup;
}

TEST(ContextEvidence, RecentCacheMixesInByGamma) {
  const double gamma = 0.25;
  UserState setup = mixed_setup(gamma);
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, kNi + kHao);

  const mpz_class sa = N(4.5);
  // Recent weights: 我 keeps the larger of 2 and 2 x 0.75 = 1.5, 吗 has 0.5, and 们 has 2 x 1.25 =
  // 2.5, which gives 5.0. The 4.0 for "ok" is not in it.
  const mpz_class sb = N(5.0);
  // The common denominator of both sides. The factor 2^1074 makes room for gamma and 1 - gamma as
  // integers, escape plus learned weight is the base side's denominator, and sb the recent side's.
  // Masses over it stay integers without any division.
  EXPECT_EQ(record.total, kTwoTo1074 * (kEscape + sa) * sb);
  const mpq_class g(gamma);
  // Taken with rationals, so 1 - gamma is exact and the comparisons below need no tolerance.
  const mpq_class base_share = mpq_class(1) - g;
  const auto probability = [&](const mpz_class& mass) { return ratio(mass, record.total); };
  EXPECT_EQ(probability(record.escape), base_share * ratio(kEscape, kEscape + sa));

  // Each row is a word, its learned weight and its recent weight. 吗 is the one with both: 0.75 x
  // 1.5 / (7/3 + 4.5) + 0.25 x 0.5 / 5, about 0.190.
  const std::vector<std::tuple<std::string, mpz_class, mpz_class>> expected = {
      {kNi, N(3.0), 0}, {kMa, N(1.5), N(0.5)}, {kWo, 0, N(2.0)}, {kMen, 0, N(2.5)}};
  // Together with the lookups below, the size shows that there are no other tokens.
  ASSERT_EQ(record.tokens.size(), expected.size());
  for (const auto& [text, a, b] : expected) {
    SCOPED_TRACE(text);
    const auto it = record.tokens.find(setup.word(text));
    ASSERT_NE(it, record.tokens.end());
    EXPECT_EQ(probability(it->second), base_share * ratio(a, kEscape + sa) + g * ratio(b, sb));
  }
}

TEST(ContextEvidence, GammaOneLeavesNothingToTheBaseSide) {
  UserState setup = mixed_setup(1.0);
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, kNi + kHao);
  EXPECT_EQ(record.escape, 0);
  // 你 has learned weight only, which counts for (1 - gamma) = 0 here. It must be absent and not
  // stored with mass zero, or the record would break the rule that expect_balanced checks.
  EXPECT_FALSE(record.tokens.contains(setup.word(kNi)));
  // With 1 - gamma = 0, a token's mass shrinks to 2^1074 x (escape + learned) x its recent weight.
  // The learned sum stays in as a common factor, since the fraction is not reduced.
  const mpz_class t5 = kTwoTo1074 * (kEscape + N(4.5));
  EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kMa), t5 * N(0.5)},
                                        {setup.word(kWo), t5 * N(2.0)},
                                        {setup.word(kMen), t5 * N(2.5)}}));
}

TEST(ContextEvidence, RecentCacheIsOffUnlessGammaAndTheRecentTotalArePositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double gamma;
    double recent_total;
    const char* outcome;  // "base" for the learned pairs alone
  };
  // Whether the recent side is on is settled first: a gamma or total that is NaN, zero or negative
  // gives "base". Only then is gamma checked against 1. So an infinite gamma with total 0 is no
  // error, while one just above 1 with a positive total is, even an infinite total.
  const Case cases[] = {
      {0.0, 10.0, "base"},    {-1.0, 10.0, "base"},   {nan, 10.0, "base"},
      {2.0, 0.0, "base"},     {inf, 0.0, "base"},     {2.0, nan, "base"},
      {0.5, -3.0, "base"},    {2.0, 10.0, "invalid_recent_gamma"},
      {inf, 10.0, "invalid_recent_gamma"},            {1.0 + 1e-15, inf, "invalid_recent_gamma"},
      {0.5, 10.0, "mixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gamma " << c.gamma << ", recent total " << c.recent_total);
    UserState setup = mixed_setup(c.gamma);
    setup.layer->cache_total = c.recent_total;
    auto source = setup.source();
    // A std::string, so that the comparisons with literals below compare text and not pointers.
    const std::string outcome = c.outcome;
    if (outcome == "invalid_recent_gamma") {
      EXPECT_EQ(status_of(source, kNi + kHao), outcome);
      EXPECT_TRUE(source.evidence_table.empty());
      // Slot 0 of the memo is for contexts without the digit flag. A failed build leaves no entry,
      // so a later call cannot be given an id without a record.
      EXPECT_TRUE(source.evidence_memo[0].empty());
      continue;
    }
    const EvidenceRecord& record = intern(source, kNi + kHao);
    if (outcome == "base") {
      EXPECT_EQ(record.escape, kEscape);
      EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kNi), N(3.0)}, {setup.word(kMa), N(1.5)}}));
    } else {
      // 我 has no learned pair after 好, so finding it shows that the recent side took part.
      EXPECT_TRUE(record.tokens.contains(setup.word(kWo)));
    }
  }
}

// Without learned pairs the base side's denominator is the escape weight alone, so its share of 1
// - gamma goes wholly to the escape: 0.5 x (7/3) / (7/3) = 1/2.
TEST(ContextEvidence, RecentCacheAloneAfterAContextWithoutPairs) {
  UserState setup({kNi, kHao, kWo});
  setup.layer->cache_words = {{kWo, 2.0}};
  setup.layer->cache_total = 2.0;
  setup.gamma = 0.5;
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, kNi);
  // The whole base share escapes: E / D = 1 - gamma, and 我 gets gamma.
  EXPECT_EQ(ratio(record.escape, record.total), mpq_class(1, 2));
  EXPECT_EQ(record.tokens.size(), 1u);
  EXPECT_EQ(ratio(record.tokens.at(setup.word(kWo)), record.total), mpq_class(1, 2));
}

TEST(ContextEvidence, ARecentWordAndAPairContinuationKeepTheLarger) {
  struct Case {
    double recent;
    double pair;
    double kept;  // the recent side's weight of the token
  };
  // A pair's weight is doubled before it is compared with the recent word's, and the larger is
  // kept, not the sum. Recent 2 with pair 1 ties at 2 and stays 2, where adding would give 4.
  // Recent 0.5 with pair 4 gives 8.
  const Case cases[] = {{3.0, 1.0, 3.0}, {1.0, 1.0, 2.0}, {2.0, 1.0, 2.0}, {0.5, 4.0, 8.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "recent " << c.recent << ", pair " << c.pair);
    UserState setup({kNi, kHao, kWo});
    setup.layer->cache_words = {{kWo, c.recent}};
    setup.layer->cache_pairs = {{pair_key(kHao, kWo), c.pair}};
    setup.layer->cache_total = 1.0;
    setup.gamma = 1.0;
    auto source = setup.source();
    const EvidenceRecord& record = intern(source, kNi + kHao);
    // gamma 1 and no learned pairs: D = N(1) x N(7/3) x SB and M = N(1) x N(7/3) x B.
    const mpz_class scale = kTwoTo1074 * kEscape;
    EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kWo), scale * N(c.kept)}}));
    // With a single recent word the total equals its mass, so the probability is 1 and the case
    // tells nothing through ratios. The absolute masses are what show the weight that was kept.
    EXPECT_EQ(record.total, scale * N(c.kept));
  }
}

TEST(ContextEvidence, RecentPairsCountOnlyAfterTheirLeftWordAndLatinWordsAreSkipped) {
  UserState setup({kNi, kHao, kWo, kMa});
  // Both 好 and 你好 end the context. Only the pairs of the longer one are read, so 吗 gets 2 x 1.0
  // and 我 gets nothing, even though its pair is as heavy.
  setup.layer->cache_pairs = {{pair_key(kHao, kWo), 1.0},
                              {pair_key(kNi + kHao, kMa), 1.0},  // the longer left word wins
                              {pair_key(kHao, "ok"), 5.0},
                              {pair_key(kNi + kHao, "x" + kTa), 5.0}};
  // These are skipped by their Latin letters before any lookup. 气 is in no lexicon, so the second
  // would otherwise end in a missing-target error.
  setup.layer->cache_words = {{"ab", 4.0}, {kQi + "x", 4.0}};
  setup.layer->cache_total = 1.0;
  setup.gamma = 1.0;
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, kNi + kHao);
  const mpz_class scale = kTwoTo1074 * kEscape;
  EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kMa), scale * N(2.0)}}));
  // The empty context has no left word: only the recent words count, and here none does.
  auto fresh = setup.source();
  // With the recent side switched on but no weight on it, the record falls back to the trivial
  // one. That holds even with gamma 1, which would otherwise leave nothing to the escape.
  expect_trivial(intern(fresh, ""));
}

TEST(ContextEvidence, QuantifiersFollowADigit) {
  std::vector<std::string> words = kQuantifiers;
  // An ordinary lexicon word beside the 18 quantifiers. It must not get a token, which the size
  // check below would show.
  words.push_back(kNi);
  UserState setup(words);
  auto source = setup.source();
  const EvidenceRecord& record = intern(source, "", true);
  // The 18 weights add up to 174.5, and the escape is added once. 个 with 20 then has the
  // probability 20 / 176.83, about 0.1131, as checked below.
  EXPECT_EQ(record.total, N(174.5) + N(2.3333333333333335));
  EXPECT_EQ(record.escape, N(2.3333333333333335));
  EXPECT_EQ(record.tokens.size(), 18u);
  EXPECT_EQ(record.tokens.at(setup.word(kGe)), N(20.0));
  EXPECT_EQ(record.tokens.at(setup.word(kRi)), N(1.5));
  EXPECT_NEAR(ratio(record.tokens.at(setup.word(kGe)), record.total).get_d(), 0.1131, 5e-5);

  // Quantifiers missing from the lexicon are skipped.
  UserState few({kGe, kRi, kNi});
  auto few_source = few.source();
  const EvidenceRecord& two = intern(few_source, "", true);
  EXPECT_EQ(two.tokens, (EvidenceMap{{few.word(kGe), N(20.0)}, {few.word(kRi), N(1.5)}}));
  // The total is taken over the quantifiers that were found, 20 + 1.5, so the missing ones leave
  // no gap and the shares still add up to 1.
  EXPECT_EQ(two.total, N(21.5) + kEscape);
}

TEST(ContextEvidence, EmptyContextTakesTheSixtyFourHeaviestCataloguedWordsAtAQuarter) {
  // 70 words whose weights fall in equal pairs, so that words 62 and 63 tie at the cut.
  std::vector<std::string> words;
  std::vector<double> weights;
  for (int i = 0; i < 70; ++i) {
    words.push_back(han(0x4E00 + i));
    // Integer division makes the pairs: words 0 and 1 weigh 1000, words 2 and 3 weigh 998, and
    // words 62 and 63 both weigh 938.
    weights.push_back(1000.0 - 2.0 * (i / 2));
  }
  const std::string blocked = han(0x6000), own = han(0x6001), uncatalogued = han(0x6002), external = han(0x6003);
  std::vector<std::string> lexicon = words;
  // Only blocked, own and "z" join the lexicon. The uncatalogued and external words are left out
  // on purpose, so that they differ only in whether the source is told about them.
  lexicon.insert(lexicon.end(), {blocked, own, "z"});
  UserState setup(lexicon);
  TextMap<double>& weight_of = setup.layer->volatile_words;
  for (int i = 0; i < 70; ++i) weight_of[words[i]] = weights[i];
  // Heavier than all of them, but out: not Chinese, blocked, the user's own word, in no catalog.
  for (const std::string& text : {std::string("z"), blocked, own, uncatalogued}) weight_of[text] = 5000.0;
  weight_of[external] = 2000.0;  // in only through the request's external words
  setup.engine->assets.block.blocked_words.insert(blocked);
  setup.layer->user_words.rows.push_back({own, {}, 0.0});
  // The row was pushed directly, so the reindexing follows it and comes before the source is made.
  reindex_user_words(setup.layer->user_words);
  auto source = setup.source();
  // Has to be called before interning: it gives the word the catalog id that its token carries.
  // The same kind of word without this call is passed over quietly here, not reported as missing.
  const std::uint32_t external_id = source.add_external_word(external);

  const EvidenceRecord& record = intern(source, "");
  EvidenceMap expected{{{HistoryTokenKind::ExternalWord, external_id}, N(2000.0) >> 2}};
  mpz_class sa = N(2000.0) >> 2;
  // The external word weighs 2000 and takes the first of the 64 places, which leaves 63 for words
  // 0 to 62. The loop bound is therefore inclusive. The tie at the cut goes to the word whose text
  // sorts first.
  for (int i = 0; i <= 62; ++i) {
    expected.emplace(setup.word(words[i]), N(weights[i]) >> 2);
    // Each weight is shifted before it is added, as in the record. Shifting the sum instead could
    // differ where a weight is not a multiple of four units.
    sa += N(weights[i]) >> 2;
  }
  EXPECT_EQ(record.tokens, expected);
  EXPECT_FALSE(record.tokens.contains(setup.word(words[63])));  // tied with 62, later text
  EXPECT_EQ(record.escape, kEscape);
  EXPECT_EQ(record.total, kEscape + sa);

  // After a digit the same source gives the quantifier evidence instead: 个 and 万 are among the words.
  EXPECT_EQ(source.evidence_table.size(), 1u);
  // 万 is word 7 and 个 word 42 of the list above. They get their fixed weights 7 and 20, not a
  // quarter of their unigram weights, so nothing of the empty-context record is carried over.
  EXPECT_EQ(intern(source, "", true).tokens,
            (EvidenceMap{{setup.word(han(0x4E07)), N(7.0)}, {setup.word(kGe), N(20.0)}}));
  EXPECT_EQ(source.evidence_table.size(), 2u);
}

TEST(ContextEvidence, TheQuarterShiftDropsWeightsBelowFourOfTheSmallestDouble) {
  // This is 2^-1074, so N(tiny) is 1 and a weight of k x tiny has N equal to k. That makes the
  // rounding visible: 3 >> 2 is 0, 4 >> 2 and 7 >> 2 are 1, and 8 >> 2 is 2.
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    double weight;
    int mass;  // N(weight) / 4, rounded down
  };
  const Case cases[] = {{3 * tiny, 0}, {tiny, 0}, {4 * tiny, 1}, {7 * tiny, 1}, {8 * tiny, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass);
    UserState setup({kNi});
    setup.layer->volatile_words[kNi] = c.weight;
    auto source = setup.source();
    const EvidenceRecord& record = intern(source, "");
    // A mass rounded down to zero is not stored. As no other token is left, the record is the
    // trivial one and not one with the 7/3 escape.
    if (c.mass == 0) {
      expect_trivial(record);
    } else {
      EXPECT_EQ(record.tokens, (EvidenceMap{{setup.word(kNi), mpz_class(c.mass)}}));
    }
  }
}

TEST(ContextEvidence, OneRecordPerTextAndDigitFlagWhereTheFlagCounts) {
  UserState setup({kGe, kNi, kHao});
  auto source = setup.source();
  ExactBitBudget budget;
  const auto id = [&](std::string_view text, bool digit) {
    const auto got = intern_context_evidence(source, text, digit, budget, nullptr);
    EXPECT_TRUE(got.has_value());
    // The fallback is the largest 64-bit value, which is no index into the table, so a failed call
    // cannot pass for a real id in the comparisons.
    return got.value_or(~std::uint64_t{0});
  };
  const std::uint64_t empty = id("", false);
  const std::uint64_t after_digit = id("", true);
  const std::uint64_t text = id(kHao, false);
  EXPECT_EQ(id("", false), empty);
  EXPECT_EQ(id("", true), after_digit);
  EXPECT_NE(empty, after_digit);
  // After a non-empty text the digit flag changes nothing, so both calls give one id. Only the
  // empty text has a separate entry in memo slot 1, as the size check below confirms.
  EXPECT_EQ(id(kHao, true), text);
  EXPECT_EQ(source.evidence_table.size(), 3u);
  EXPECT_EQ(source.evidence_memo[1].size(), 1u);
  // 个 is the only quantifier in this lexicon. The id is also the record's index in the table.
  EXPECT_EQ(source.evidence_table[after_digit]->tokens.size(), 1u);
}

TEST(ContextEvidence, ContextsWithoutEvidenceShareOneRecordAndNoOtherContextGetsIt) {
  UserState setup({kGe, kNi, kHao, kMa});
  setup.layer->volatile_pairs.successors[kHao] = {{kNi, 3.0}};
  auto source = setup.source();
  ExactBitBudget budget;
  // Returns the record's address, since the test is about which contexts share a record. Equal
  // contents at different addresses would not be enough.
  const auto record_of = [&](std::string_view text, bool digit) -> const EvidenceRecord* {
    const auto id = intern_context_evidence(source, text, digit, budget, nullptr);
    EXPECT_TRUE(id.has_value());
    return id ? source.evidence_table.at(*id).get() : nullptr;
  };
  struct Case {
    const char* name;
    std::string text;
    bool digit;
    bool trivial;
  };
  // Contexts with and without evidence alternate, so that a record handed to the wrong one shows.
  const Case cases[] = {
      {"no pair after the text", kNi, false, true},
      {"a learned pair", kNi + kHao, false, false},
      {"no pair after another text", kMa, false, true},
      {"quantifiers after a digit", "", true, false},
      {"the same pair, another text", kHao, false, false},
      {"no pair, a longer text", kHao + kMa, false, true},
  };
  const EvidenceRecord* shared = nullptr;
  for (const Case& c : cases) {
    const EvidenceRecord* record = record_of(c.text, c.digit);
    ASSERT_NE(record, nullptr) << c.name;
    expect_balanced(*record);
    EXPECT_EQ(record->tokens.empty(), c.trivial) << c.name;
    if (!c.trivial) {
      EXPECT_NE(record, shared) << c.name;
      continue;
    }
    expect_trivial(*record);
    if (shared == nullptr) shared = record;
    EXPECT_EQ(record, shared) << c.name << ": one record for every context without evidence";
  }
  // Sharing stops at the record: the six contexts have six ids, so the table has several slots
  // that point to the one trivial record.
  EXPECT_EQ(source.evidence_table.size(), std::size(cases)) << "each context keeps its own id";
  // 你好 and 好 have equal evidence, but it is not trivial, so each has its own record. These calls
  // repeat earlier contexts and are answered from the memo.
  EXPECT_NE(record_of(kNi + kHao, false), record_of(kHao, false));
}

TEST(ContextEvidence, EveryCountedTextMustBeInTheCatalog) {
  struct Case {
    const char* name;
    void (*fill)(UserState&);
  };
  // One row for each source of counted text. 气 is wholly Chinese, so it passes the filter on Latin
  // words and reaches the catalog lookup, where it fails.
  const Case cases[] = {
      {"learned pair", [](UserState& s) { add_word_count(s.layer->volatile_pairs, pair_key(kHao, kQi), 1.0); }},
      {"recent word", [](UserState& s) { s.layer->cache_words[kQi] = 1.0; }},
      {"recent pair", [](UserState& s) { s.layer->cache_pairs[pair_key(kHao, kQi)] = 1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserState setup({kNi, kHao});
    // A positive total and gamma are needed for the two recent rows. Without them the recent side
    // would be off and the missing word never looked up.
    setup.layer->cache_total = 1.0;
    setup.gamma = 0.5;
    c.fill(setup);
    auto source = setup.source();
    EXPECT_EQ(status_of(source, kHao), "evidence_target_missing_from_catalog");
    EXPECT_TRUE(source.evidence_table.empty());
    EXPECT_TRUE(source.evidence_memo[0].empty());

    // An external word of the request is in the catalog.
    auto with_external = setup.source();
    const std::uint32_t external_id = with_external.add_external_word(kQi);
    const EvidenceRecord& record = intern(with_external, kHao);
    // The token carries the external kind and the id given by add_external_word, so the same text
    // now builds where it failed before.
    EXPECT_TRUE(record.tokens.contains({HistoryTokenKind::ExternalWord, external_id}));
  }
}

TEST(ContextEvidence, CancelledBuildsNothing) {
  UserState setup = mixed_setup(0.25);
  {
    auto source = setup.source();
    // Set before the call, so this covers the check at the start. The second half covers a cancel
    // that arrives during the work.
    CancelFlag cancel{1};
    ExactBitBudget budget;
    const auto id = intern_context_evidence(source, kNi + kHao, false, budget, &cancel);
    ASSERT_FALSE(id.has_value());
    EXPECT_TRUE(id.error().is_cancelled());
    EXPECT_TRUE(source.evidence_table.empty());
  }
  // Set while a product of the mixing is being made, as another thread would.
  auto source = setup.source();
  CancelFlag cancel{0};
  ExactBitBudget budget;
  {
    // The flag is 0 on entry and is raised from inside a GMP allocation, so a check on entry alone
    // would miss it. The trip is scoped, so the calls further down run without it.
    test_support::GmpAllocationTrip trip(cancel, 400);
    const auto id = intern_context_evidence(source, kNi + kHao, false, budget, &cancel);
    ASSERT_FALSE(id.has_value());
    EXPECT_TRUE(id.error().is_cancelled());
  }
  EXPECT_EQ(cancel.load(), 1);
  EXPECT_TRUE(source.evidence_table.empty());
  EXPECT_TRUE(source.evidence_memo[0].empty());
  cancel.store(0);
  // The same source and budget work again once the flag is cleared. The id is 0 because the
  // cancelled build left no slot behind, and the fallback 9 keeps a failure from looking like that
  // id.
  EXPECT_EQ(intern_context_evidence(source, kNi + kHao, false, budget, &cancel).value_or(9), 0u);
}

TEST(ContextEvidence, AnEvidenceTableThatCannotGrowFailsAndKeepsNothing) {
  UserState setup({kNi, kHao});
  auto source = setup.source();
  source.evidence_table.reserve(1 << 16);
  // Filled with null pointers up to its capacity, so the next record has to move the table to a
  // larger block. Doubling 2^16 slots of 8 bytes asks for 2^20 bytes, the size given to the
  // refusal below, while the small allocations of the build go through.
  source.evidence_table.resize(source.evidence_table.capacity());
  const std::size_t size = source.evidence_table.size();
  {
    test_support::RefusedAllocations refused(1 << 20);
    EXPECT_EQ(status_of(source, kHao), "resource_allocation_failed");
  }
  EXPECT_EQ(source.evidence_table.size(), size);
  // The memo must not keep an id whose record was never stored, or the retry below would be
  // answered with a slot that does not exist.
  EXPECT_TRUE(source.evidence_memo[0].empty());
  EXPECT_EQ(status_of(source, kHao), "built");
}

TEST(ContextEvidence, AMemoThatCannotGrowFailsAndKeepsNothing) {
  UserState setup({kNi, kHao});
  auto source = setup.source();
  EvidenceMemo& memo = source.evidence_memo[0];
  // Makes the bucket array large, so that the rehash asks for a block big enough to be refused,
  // unlike the node of a single entry.
  memo.reserve(100000);
  // Filled to the point where one more entry makes the memo rehash into a larger bucket array.
  for (int i = 0; static_cast<double>(memo.size() + 1) <= memo.bucket_count() * memo.max_load_factor(); ++i) {
    memo.emplace("m" + std::to_string(i), 0);
  }
  // Checks the set-up on a copy: one more entry really does grow the bucket array. If the
  // library's growth rule were different, the test would stop here and not pass for the wrong
  // reason.
  auto probe = memo;
  probe.emplace("probe", 0);
  ASSERT_GT(probe.bucket_count(), memo.bucket_count());
  const std::size_t entries = memo.size();
  {
    test_support::RefusedAllocations refused(1 << 20);
    EXPECT_EQ(status_of(source, kHao), "resource_allocation_failed");
  }
  EXPECT_EQ(memo.size(), entries);
  EXPECT_FALSE(memo.contains(kHao));
  // The other half of the pair: when the memo cannot take the context, the table must not keep its
  // record either. The retry then gets id 0, the first slot.
  EXPECT_TRUE(source.evidence_table.empty());
  ExactBitBudget budget;
  EXPECT_EQ(intern_context_evidence(source, kHao, false, budget, nullptr).value_or(9), 0u);
}

}  // namespace
}  // namespace tavn
