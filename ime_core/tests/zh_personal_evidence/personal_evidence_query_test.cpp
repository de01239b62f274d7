// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/engine/context_tokens.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using Texts = std::vector<std::string>;

// Hex escapes fix the UTF-8 bytes, three for each of these characters, whatever encoding the
// compiler assumes for the source text.
const std::string kNi = "\xE4\xBD\xA0";     // 你
const std::string kHao = "\xE5\xA5\xBD";    // 好
const std::string kMa = "\xE5\x90\x97";     // 吗
const std::string kZhong = "\xE4\xB8\xAD";  // 中
const std::string kGuo = "\xE5\x9B\xBD";    // 国
const std::string kRen = "\xE4\xBA\xBA";    // 人

// Nothing is escaped, so a word that itself holds the separator gives a key with two of them. The
// damaged-count cases build their bad keys this way.
std::string pair_key(const std::string& left, const std::string& right) { return left + kPairSeparator + right; }

// One engine and one user model for each test. The handle starts without the model and with_model
// adds it, so a test can query either way. The model is shared and not copied: whatever a test
// changes through f.model is seen by handles made earlier.
struct Fixture {
  std::shared_ptr<Engine> engine;
  std::shared_ptr<UserModel> model = std::make_shared<UserModel>();
  EngineHandle handle;

  Fixture() {
    testdata::ImlxTables tables;
    tables.version = 3;
    tables.language = "zh";
    tables.words = {kZhong + kGuo, kRen, kNi + kHao, kZhong, kGuo, kMa, "<s>"};
    tables.counts = {50, 10, 30, 5, 5, 4, 1};
    testdata::sort_words(tables);
    engine = testdata::engine_from_tables(tables);
    // The engine and the model block one word each, so that the evidence tables can be checked for
    // holding the union of both lists.
    engine->assets.block.blocked_words = {"engine-blocked"};
    handle = make_engine_handle(engine);
    model->blocked_words = {"model-blocked"};
    // Adding 0.1, 0.2 and 0.3 in binary64 does not give 0.6, which lets the tests tell an exact
    // sum from a rounded one.
    model->unigrams = {{kZhong + kGuo, 0.1}, {kRen, 0.2}, {kNi + kHao, 0.3}};
    // The registered reading makes 人 the one dictionary word among the three used words, which
    // splits the usage into 0.2 for the dictionary and 0.4 for the rest.
    model->choice.registered_readings[kRen] = {"ren"};
  }

  // Works on a copy of the handle, so f.handle itself stays without a user model.
  EngineHandle with_model() const {
    EngineHandle h = handle;
    h.user_model = model;
    return h;
  }

  // Both layers of the lookup result are dereferenced unchecked, so the text must be one of the
  // words in the table above.
  std::uint32_t id(const std::string& text) const { return **vocabulary_id(*engine, text, false); }
};

Result<QueryPersonalEvidence> query(const EngineHandle& handle, const Texts& context, const CancelFlag* cancel = nullptr) {
  return personal_evidence_query(handle, context, cancel);
}

TEST(PersonalEvidenceQuery, LeftContextFromTheLastSegments) {
  Fixture f;
  const auto empty = query(f.handle, {});
  ASSERT_TRUE(empty) << empty.error();
  // With no context the nearest word is the sentence start and nothing stands before it.
  EXPECT_EQ(empty->left_context, (WordHistory{std::nullopt, kSentenceStartWord}));
  EXPECT_FALSE(empty->left_context_text);

  // A sentence marker in last place cuts off what came before: 中国 stands in front of it and still
  // does not enter the history.
  const auto marker = query(f.handle, {kZhong + kGuo, "<s>"});
  ASSERT_TRUE(marker) << marker.error();
  EXPECT_EQ(marker->left_context, (WordHistory{std::nullopt, kSentenceStartWord}));
  EXPECT_FALSE(marker->left_context_text);

  // One unbroken string is passed and split into 中国 and 人. The history holds both ids, the older
  // one first, while the context text is the last word alone.
  const auto words = query(f.handle, {kZhong + kGuo + kRen});
  ASSERT_TRUE(words) << words.error();
  EXPECT_EQ(words->left_context, (WordHistory{f.id(kZhong + kGuo), f.id(kRen)}));
  EXPECT_EQ(words->left_context_text, kRen);

  // An unknown last word leaves the history empty but is still the left-context text.
  const auto unknown = query(f.handle, {"abc"});
  ASSERT_TRUE(unknown) << unknown.error();
  // Both places of the history are empty here, which differs from a sentence start, where the
  // second one holds the marker.
  EXPECT_EQ(unknown->left_context, WordHistory{});
  EXPECT_EQ(unknown->left_context_text, "abc");
}

TEST(PersonalEvidenceQuery, UsageAndDictionaryEvidenceAreExactAndKeptWithTheModel) {
  Fixture f;
  const EngineHandle handle = f.with_model();
  const auto first = query(handle, {});
  ASSERT_TRUE(first) << first.error();
  // 0.1 + 0.2 + 0.3 summed exactly is 0.6, not the 0.6000000000000001 of binary64 additions.
  EXPECT_EQ(first->general->kind, PersonalEvidenceKind::General);
  EXPECT_EQ(first->general->mass, 0.6);
  // A row holds the prior, the mass and their sum, here 7/3, 0.6 and 0.6 + 7/3.
  EXPECT_EQ(first->general->row, (PosteriorEvidenceRow{7.0 / 3.0, 0.6, 0.6 + 7.0 / 3.0}));
  EXPECT_EQ(first->general->table.excluded, (TextSet{"engine-blocked", "model-blocked"}));
  // The pointers are compared, not the contents: with no context word both names lead to the same
  // record.
  EXPECT_EQ(first->sentence_start, first->general);  // no context word

  // Only the dictionary word keeps its own count; the rest of the usage mass is spread by the prior.
  const PersonalEvidence& q = *first->query_evidence;
  EXPECT_EQ(q.mass, 0.2);
  // 中国 with 0.1 and 你好 with 0.3 are not dictionary words, so their 0.4 joins the prior weight of
  // 7/3, about 2.733 in all. With the 0.2 of 人 the row totals about 2.933.
  const double prior = (0.1 + 0.3) + 7.0 / 3.0;  // one correctly rounded sum of the other counts
  EXPECT_EQ(q.row, (PosteriorEvidenceRow{prior, 0.2, prior + 0.2}));
  EXPECT_EQ(static_word_weight_lookup(q.table, kRen), 0.2);
  EXPECT_EQ(static_word_weight_lookup(q.table, kNi + kHao), 0.0);
  EXPECT_EQ(q.table.excluded, (TextSet{"engine-blocked", "model-blocked"}));

  // The addresses are kept for comparison: the second query must find the very same usage record
  // and not an equal one built again.
  const auto kept_usage = f.model->usage_evidence.get();
  const auto kept_dictionary = f.model->dictionary_evidence.get();
  ASSERT_TRUE(kept_usage && kept_dictionary);
  // A later query reads the kept records even after the counts went bad, and a copy of the
  // model, which may change, starts without them.
  f.model->unigrams[kMa] = -1.0;
  const auto second = query(handle, {});
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(f.model->usage_evidence.get(), kept_usage);
  EXPECT_EQ(second->query_evidence->table.counts, kept_dictionary->table.counts);
  const UserModel copy = *f.model;
  EXPECT_FALSE(copy.usage_evidence.get());
  EXPECT_FALSE(copy.dictionary_evidence.get());
}

// Damage is treated in two ways. A word count that is negative, infinite or NaN is passed over and
// counted in skipped_counts, while a non-zero count under a malformed target fails the whole
// query. A zero count does no harm even under a bad key, and -0.0 is a zero, not a negative.
TEST(PersonalEvidenceQuery, DamagedCountsAreLeftOutAndBadTargetsFail) {
  struct Case {
    const char* name;
    TextMap<double> unigrams;
    TextMap<double> pairs;
    const char* error;  // null: success
    std::uint64_t skipped = 0;
  };
  const std::string left = kNi + kHao;
  // Pair keys are checked although the query has no context word to select them. With two
  // separators the right side is 吗, a separator and 人, which is no valid target. A key with an
  // empty left side or with no separator has no left word to belong to, and it passes without
  // error.
  const Case cases[] = {
      {"negative word count", {{kMa, -1.0}}, {}, nullptr, 1},
      {"nan and infinite word counts", {{kMa, std::nan("")}, {kGuo, INFINITY}}, {}, nullptr, 2},
      {"negative zero", {{kMa, -0.0}}, {}, nullptr, 0},
      {"infinite pair count", {}, {{pair_key(left, kMa), INFINITY}}, nullptr, 0},
      {"pair without a right word", {}, {{left + kPairSeparator, 1.0}}, "domain_error: personal target"},
      {"pair with two separators", {}, {{pair_key(left, kMa) + kPairSeparator + kRen, 1.0}}, "domain_error: personal target"},
      {"pair key led by the separator", {}, {{kPairSeparator + kMa, 1.0}}, nullptr},
      {"pair key without separator", {}, {{kMa, 1.0}}, nullptr},
      {"zero pair count", {}, {{left + kPairSeparator, 0.0}}, nullptr},
      {"counted empty word", {{"", 1.0}}, {}, "domain_error: personal target"},
      {"counted word with separator", {{pair_key(kMa, kRen), 1.0}}, {}, "domain_error: personal target"},
  };
  // Each case needs its own fixture, because evidence once built is kept with the model and would
  // hide the next case's counts.
  for (const Case& c : cases) {
    Fixture f;
    // insert does not replace existing keys; the keys used by the cases are new to the fixture, so
    // they are all added to the three good counts.
    f.model->unigrams.insert(c.unigrams.begin(), c.unigrams.end());
    f.model->bigrams.counts = c.pairs;
    const auto result = query(f.with_model(), {});
    if (c.error == nullptr) {
      ASSERT_TRUE(result) << c.name << ": " << result.error();
      // The damaged entries add nothing, and pair counts stay out of the general mass, so it is
      // still the 0.6 of the fixture's own words.
      EXPECT_EQ(result->general->mass, 0.6) << c.name;
      EXPECT_EQ(result->general->skipped_counts, c.skipped) << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error(), c.error) << c.name;
      // A failed build must leave nothing behind in the model, or a later query would read
      // half-made evidence.
      EXPECT_FALSE(f.model->usage_evidence.get()) << c.name;
    }
  }
}

TEST(PersonalEvidenceQuery, LeftContextEvidenceComesFromTheLearnedPairs) {
  Fixture f;
  add_word_count(f.model->bigrams, pair_key(kNi + kHao, kMa), 2.0);
  add_word_count(f.model->bigrams, pair_key(kNi + kHao, kRen), 0.5);
  const auto with_pairs = query(f.with_model(), {kNi + kHao});
  ASSERT_TRUE(with_pairs) << with_pairs.error();
  // With a context word the sentence_start evidence comes from the pairs learned after that word:
  // 2.0 for 吗 and 0.5 for 人 give the mass of 2.5. The general evidence still has its 0.6.
  const PersonalEvidence& start = *with_pairs->sentence_start;
  EXPECT_EQ(start.kind, PersonalEvidenceKind::LeftContext);
  EXPECT_EQ(start.context_text, kNi + kHao);
  EXPECT_EQ(start.mass, 2.5);
  EXPECT_EQ(static_word_weight_lookup(start.table, kMa), 2.0);
  EXPECT_TRUE(start.applies_in_context());
  EXPECT_EQ(with_pairs->general->kind, PersonalEvidenceKind::General);
  EXPECT_EQ(with_pairs->general->mass, 0.6);

  // A context that the user taught nothing after: no counts, and no contextual posterior.
  const auto without = query(f.with_model(), {kZhong + kGuo});
  ASSERT_TRUE(without) << without.error();
  EXPECT_EQ(without->sentence_start->kind, PersonalEvidenceKind::EmptyLeftContext);
  // No learned pairs means a mass of 0, so the row is the prior alone, and its total is the same
  // 7/3.
  EXPECT_EQ(without->sentence_start->row, (PosteriorEvidenceRow{7.0 / 3.0, 0.0, 7.0 / 3.0}));
  EXPECT_FALSE(without->sentence_start->applies_in_context());
  // Unlike a query without context, this one has a record of its own for the context, even though
  // it holds no counts.
  EXPECT_NE(without->general, without->sentence_start);
  EXPECT_EQ(without->general->kind, PersonalEvidenceKind::General);
}

TEST(PersonalEvidenceQuery, WithoutAModelTheLayerCountsAreReadEveryTime) {
  Fixture f;
  auto layer = std::make_shared<UserLayer>();
  layer->volatile_words = {{kRen, 3.0}};
  layer->choice.registered_readings[kRen] = {"ren"};
  // A pair weight without a word weight keeps the two switches apart: no_word_weights is true
  // while choice_weights_off is false.
  layer->choice.combined_pairs[kRen][kMa] = 0.5;
  f.handle.layer = layer;
  const auto result = query(f.handle, {});
  ASSERT_TRUE(result) << result.error();
  // The only count is the 3.0 of 人, which is also a dictionary word. Nothing is left over to join
  // the prior, so it stays at 7/3.
  EXPECT_EQ(result->general->mass, 3.0);
  EXPECT_EQ(result->query_evidence->mass, 3.0);
  EXPECT_EQ(result->query_evidence->row.prior, 7.0 / 3.0);  // all the usage is dictionary usage
  EXPECT_TRUE(result->no_word_weights);
  EXPECT_FALSE(result->choice_weights_off);

  const TransitionState state = transition_state_for(*result);
  // The transition state refers to the same evidence records as the query result; these are
  // pointer comparisons.
  EXPECT_EQ(state.evidence.query, result->query_evidence);
  EXPECT_EQ(state.evidence.sentence_start, result->sentence_start);
  EXPECT_EQ(state.left_context, result->left_context);
  EXPECT_TRUE(state.no_word_weights);
  EXPECT_TRUE(state.contexts.empty());
}

TEST(PersonalEvidenceQuery, ChoiceSwitchesAndCancel) {
  Fixture f;
  const auto none = query(f.with_model(), {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->no_word_weights);
  EXPECT_TRUE(none->choice_weights_off);
  // The weight is added after a query has already run and still shows in the next one, so choice
  // weights are read afresh, unlike the usage evidence kept with the model.
  f.model->choice.combined_words[kRen] = 0.25;
  const auto words = query(f.with_model(), {});
  ASSERT_TRUE(words);
  EXPECT_FALSE(words->no_word_weights);
  EXPECT_FALSE(words->choice_weights_off);

  CancelFlag cancel{1};
  // The earlier queries have already left their evidence with the model, and a set flag still ends
  // the query with an error.
  EXPECT_EQ(query(f.with_model(), {kNi}, &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
