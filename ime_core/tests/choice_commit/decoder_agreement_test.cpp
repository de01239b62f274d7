// SPDX-License-Identifier: Apache-2.0
// Learning takes nothing from the decoder on trust: every published whole or sentence record must
// replay to the same bits, and every retained path's exact parts must add up to its ordering score.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/choice_learning/signed_weight_commit.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/engine/latin_key_completion.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/terminal_score/exact_path_score.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/zh_lattice/lattice_memo.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

using testdata::zh_words::kNihao;

// Types key sequences into the realtime decoder one key at a time and checks each query's output
// against independent recomputations. A test builds an engine, installs learned weights in the
// handle's layer and passes the handle to type_and_check, which sends full-length records to the
// replay and retained paths to the exact sum. The weights must be in place before typing starts,
// because the model is read from that layer. The counts gathered on the way let each test demand a
// minimum of checked items, so a decoder that published or retained nothing cannot pass.
struct AgreementCounts {
  std::size_t replayed = 0;
  std::size_t with_user_words = 0;  // replayed records that hold a user-layer word
  std::size_t retained = 0;
};

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same bits agree.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// One actor's contributions become the model's weights, as the model reader combines them.
ChoiceModel weighted_model(const std::map<ChoiceFeature, double>& weights) {
  ChoiceModel model;
  ChoiceActor& actor = model.actors["agreement-writer"];
  for (const auto& [feature, weight] : weights) actor.features[feature] = ExactDyadic{exact_units_of(weight)};
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return the model.
  EXPECT_TRUE(combine_choice_weights(model));
  return model;
}

// |exact terminal + sum of count x exact weight - exact ordering score| <= 2^-30.
void expect_exact_parts_add_up(const RetainedPath& path, const ChoiceModel& model) {
  auto total = terminal_score(path);
  ASSERT_TRUE(total) << total.error();
  std::map<ChoiceFeature, Rat> weights;
  const FeatureCounts features = path_features(path);
  // Fills in the weights for this path's features; the at() lookups below would throw for a
  // feature left out.
  ASSERT_TRUE(seed_anchor_weights(weights, model, features));
  Rat sum = *total;
  for (const auto& [feature, count] : features) {
    // A feature met twice with weight 0.125 adds 0.25. The last argument, false, selects addition.
    sum = rat_add_sub(sum, rat_mul_int(weights.at(feature), static_cast<std::int64_t>(count)), false);
  }
  auto ordering = rat_from_binary64(path.choice.ranking_score);
  ASSERT_TRUE(ordering);
  // The gap is taken between exact rationals, so the check adds no rounding of its own to the
  // tolerance.
  mpq_class gap = abs(sum.value() - ordering->value());
  mpq_class bound(1);
  mpq_div_2exp(bound.get_mpq_t(), bound.get_mpq_t(), 30);
  EXPECT_LE(gap, bound) << path.choice.display.text << " " << path.identity;
}

// Types the keys one by one as a composition, replaying every published full record and checking
// every retained path of every query.
void type_and_check(const EngineHandle& handle, std::string_view keys, const std::vector<std::string>& context,
                    AgreementCounts& counts, LatticeMemo* lattice_memo = nullptr,
                    ChineseInputLayout layout = ChineseInputLayout::letters) {
  const ChoiceModel& model = handle.layer->choice;
  // Lives for the whole composition, so each longer query can use what earlier ones left in it.
  // The retained pool is made anew per query, so its paths belong to the current keys only.
  CompositionMemo memo;
  // Starts at one key, so the empty input is not queried; "nihaowomen" makes ten queries.
  for (std::size_t n = 1; n <= keys.size(); ++n) {
    RealtimeQuery query;
    query.keys = keys.substr(0, n);
    query.context = context;
    query.desired_count = 8;
    query.layout = layout;
    RetainedPool pool;
    RealtimeQueryOptions options;
    options.retained_pool = &pool;
    options.composition = &memo;
    auto product = realtime_query(handle, query, options);
    ASSERT_TRUE(product) << product.error();
    // On the small engines every record builds its graph; on a large one the records of a query
    // share one graph, built with the composition's lattice memo.
    std::optional<ReplayGraph> graph;
    for (const std::optional<NativeChoice>& record : product->native_choices) {
      // Only records that cover all the typed keys are replayed; empty slots, partial choices and
      // records for fewer keys are passed over.
      if (!record || record->origin == ChoiceOrigin::partial || record->display.key_count != query.keys.size()) continue;
      SCOPED_TRACE(std::string(query.keys) + " " + record->display.text);
      // A placeholder that both branches below overwrite; it is a failure, so it could not pass
      // for a replayed record.
      Result<NativeChoice> replayed = fail("");
      if (lattice_memo == nullptr) {
        replayed = replay_frozen_choice(handle, query, *record);
      } else {
        // Built when the first eligible record needs it and then shared by the rest of this query.
        // The next key starts with no graph, but the lattice memo carries over.
        if (!graph) {
          auto built = build_replay_graph(handle, query, lattice_memo);
          ASSERT_TRUE(built) << built.error();
          graph = std::move(*built);
        }
        replayed = replay_frozen_choice(handle, query, *record, *graph);
      }
      ASSERT_TRUE(replayed) << replayed.error();
      EXPECT_TRUE(same_bits(replayed->raw_score, record->raw_score)) << replayed->raw_score << " " << record->raw_score;
      EXPECT_TRUE(same_bits(replayed->ranking_score, record->ranking_score))
          << replayed->ranking_score << " " << record->ranking_score;
      // Equal scores alone could belong to different choices, so the identity is compared as well.
      EXPECT_EQ(query_identity_digest(*replayed), query_identity_digest(*record));
      ++counts.replayed;
      // Counts the record once, however many user words it holds.
      if (std::any_of(record->segments.begin(), record->segments.end(),
                      [](const SegmentText& arc) { return is_user_word(arc.word); })) {
        ++counts.with_user_words;
      }
    }
    for (const RetainedPath& path : pool.paths) {
      SCOPED_TRACE(std::string(query.keys));
      // A failed ASSERT in the helper leaves only the helper, so the remaining paths are still
      // checked.
      expect_exact_parts_add_up(path, model);
      ++counts.retained;
    }
  }
}

class SmallEngineAgreementTest : public testdata::LatticeFixture {};

TEST_F(SmallEngineAgreementTest, PublishedRecordsReplayAndRetainedPathsAddUp) {
  build({{kNihao, 30, {"ni'hao"}},
         {"拟好", 3, {"ni'hao"}},
         {"好", 5, {"hao"}},
         {"你", 4, {"ni"}},
         {"我们", 20, {"wo'men"}},
         {"我", 10, {"wo"}},
         {"们", 2, {"men"}},
         {"他们", 7, {"ta'men"}},
         {"中国", 12, {"zhong'guo"}},
         {"中", 6, {"zhong"}},
         {"国", 5, {"guo"}},
         {"人", 9, {"ren"}}});
  struct Case {
    const char* keys;
    std::vector<std::string> context;
  };
  const Case cases[] = {{"nihaowomen", {}},       {"nihao'women", {}},   {"zhongguoren", {"他们"}},
                        {"womenzhongguo", {}},    {"tamennihao", {"好"}}};
  // The first set is the decoder without learned weights. In the second, a feature with nullopt
  // weighs a single word and the others weigh a word after a given previous word. 0.1 and -0.3
  // have no exact binary form, so inexact inputs are covered too.
  const std::map<ChoiceFeature, double> weight_sets[] = {
      {},
      {{{kNihao, std::nullopt}, 0.5},
       {{"我们", std::nullopt}, -0.25},
       {{"国", std::nullopt}, 0.1},
       {{kNihao, "我们"}, 0.125},
       {{"他们", kNihao}, 1.5},
       {{"中国", "人"}, -0.3}},
  };
  AgreementCounts counts;
  for (const auto& weights : weight_sets) {
    // Replaces the whole model, so nothing from the previous weight set remains.
    engine_layer_make_mut(handle_.layer).choice = weighted_model(weights);
    for (const Case& c : cases) type_and_check(handle_, c.keys, c.context, counts);
  }
  EXPECT_GT(counts.replayed, 20u);
  EXPECT_GT(counts.retained, 50u);
}

TEST_F(SmallEngineAgreementTest, UserWordsAndOtherLayoutsAgreeToo) {
  build({{kNihao, 30, {"ni'hao"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}, {"我们", 20, {"wo'men"}}, {"我", 10, {"wo"}}});
  // A user word beside the lexicon's, the same row in the user words and the learned readings.
  const UserWordRow learned{"拟豪", {{"ni'hao", 6.0}}, 0.0};
  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  layer.user_words.rows = {learned};
  // Rows were assigned directly, so the index has to be rebuilt before any query looks words up;
  // the same holds for the reading table below.
  reindex_user_words(layer.user_words);
  layer.reading_table.rows = {learned};
  reindex_user_words(layer.reading_table);
  layer.choice = weighted_model({{{"拟豪", std::nullopt}, 0.75}, {{"拟豪", "我们"}, -0.5}, {{"我", std::nullopt}, 0.3}});
  AgreementCounts counts;
  for (const ChineseInputLayout layout :
       {ChineseInputLayout::letters, ChineseInputLayout::digits, ChineseInputLayout::paired_letters}) {
    for (const char* letters : {"nihaowomen", "womennihao"}) {
      // The same letters are turned into each layout's own keys, and the query must be given that
      // layout to read them back.
      const std::string keys = map_layout_letters(letters, layout);
      SCOPED_TRACE(keys);
      type_and_check(handle_, keys, {}, counts, nullptr, layout);
    }
  }
  EXPECT_GT(counts.with_user_words, 5u);
  EXPECT_GT(counts.replayed, 20u);
  EXPECT_GT(counts.retained, 50u);
}

// 200 sentences on the generated 500,000-word engine, typed in shards that ctest runs side by side.
constexpr std::size_t kSentences = 200;
// Must divide kSentences evenly, as the integer division below would otherwise leave the last
// sentences untyped.
constexpr std::size_t kShards = 8;

class GeneratedEngineAgreement : public ::testing::TestWithParam<std::size_t> {};

TEST_P(GeneratedEngineAgreement, SentencesTypedKeyByKey) {
  // The fixed seed gives every shard the same corpus and weights, so the shards split one set of
  // sentences between them.
  std::mt19937 random(40);
  auto corpus = testdata::synthetic_zh_corpus(500000, 2000, kSentences, random);
  EngineHandle handle = make_engine_handle(corpus.engine.engine);
  const LexiconFile& lexicon = corpus.engine.engine->lexicon;

  // Weights on 1,000 words and 1,000 pairs of the sentences, not all of them dyadic.
  std::map<ChoiceFeature, double> weights;
  std::set<std::string> words;
  std::size_t pairs = 0;
  std::uniform_int_distribution<int> numerator(-40, 40);
  for (const testdata::SyntheticSentence& sentence : corpus.sentences) {
    for (std::size_t i = 0; i < sentence.words.size(); ++i) {
      auto text = word_text(lexicon, sentence.words[i]);
      ASSERT_TRUE(text);
      const std::string word(*text);
      if (words.size() < 1000 && words.insert(word).second) {
        // Setting the lowest bit makes the numerator odd and so never zero: 6 becomes 7, giving
        // 0.4375, and -40 becomes -39.
        weights[{word, std::nullopt}] = (numerator(random) | 1) / 16.0;
      }
    }
  }
  // The sentences hold fewer distinct words: the rest are words that share a reading with theirs,
  // which the decoder weighs against them.
  for (std::size_t k = 0; k < corpus.sentences.size() && words.size() < 1000; ++k) {
    for (const std::uint32_t id : corpus.sentences[k].words) {
      auto rivals = exact_translit_ids(*corpus.engine.engine, corpus.engine.spellings[id]);
      ASSERT_TRUE(rivals);
      for (const std::uint32_t rival : *rivals) {
        auto text = word_text(lexicon, rival);
        ASSERT_TRUE(text);
        // The size is tested before the insert, so the set stops at exactly 1,000. Words already
        // weighted, such as the sentence's own, keep their first weight.
        if (words.size() < 1000 && words.insert(std::string(*text)).second) {
          weights[{std::string(*text), std::nullopt}] = (numerator(random) | 1) / 16.0;
        }
      }
    }
  }
  // Adjacent pairs first, then pairs two words apart, which paths only meet across other words.
  for (std::size_t gap = 1; gap <= 2 && pairs < 1000; ++gap) {
    for (const testdata::SyntheticSentence& sentence : corpus.sentences) {
      for (std::size_t i = gap; i < sentence.words.size() && pairs < 1000; ++i) {
        auto previous = word_text(lexicon, sentence.words[i - gap]);
        auto word = word_text(lexicon, sentence.words[i]);
        ASSERT_TRUE(previous && word);
        const ChoiceFeature pair{std::string(*previous), std::string(*word)};
        // emplace keeps an existing pair's weight, and only new pairs are counted. Tenths such as
        // 0.7 are not dyadic, unlike the sixteenths used for single words.
        if (weights.emplace(pair, (numerator(random) | 1) / 10.0).second) ++pairs;
      }
    }
  }
  ASSERT_EQ(pairs, 1000u);
  ASSERT_EQ(words.size(), 1000u);
  engine_layer_make_mut(handle.layer).choice = weighted_model(weights);

  AgreementCounts counts;
  const std::size_t per_shard = kSentences / kShards;
  // With 25 sentences per shard, shard 3 types sentences 75 to 99.
  for (std::size_t k = GetParam() * per_shard; k < (GetParam() + 1) * per_shard; ++k) {
    const testdata::SyntheticSentence& sentence = corpus.sentences[k];
    SCOPED_TRACE(sentence.keys);
    // One memo per sentence, shared by all its key steps and not carried to the next sentence.
    LatticeMemo lattice_memo;
    type_and_check(handle, sentence.keys, {}, counts, &lattice_memo);
    // An ASSERT in type_and_check ends only that call, so the loop has to stop itself after the
    // first failing sentence.
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(counts.replayed, 4 * per_shard);
  EXPECT_GT(counts.retained, 4 * per_shard);
}

// The end of Range is exclusive: shards 0 to 7, each a test of its own.
INSTANTIATE_TEST_SUITE_P(Shards, GeneratedEngineAgreement, ::testing::Range<std::size_t>(0, kShards));

}  // namespace
}  // namespace tavn
