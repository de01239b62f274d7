// SPDX-License-Identifier: Apache-2.0
// Learning into the recency cache, the volatile layer and an attached user model.
#include "ime_core/engine/user_layer.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include "learning_test_support.h"

namespace tavn {
namespace {

using Words = std::vector<std::string>;

std::string key(std::string_view a, std::string_view b) { return std::string(a) + kPairSeparator + std::string(b); }

class UserLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = testdata::learning_engine("kk", {"a", "b", "kitap", "x"});
    engine_->assets.block.blocked_words.insert("x");
    engine_->assets.block.blocked_association_pairs["a"].insert("c");
    engine_->assets.suffix.matches = {"lar", "ar", "r"};
  }
  EngineHandle handle(double cache_weight) {
    EngineHandle h = make_engine_handle(engine_);
    h.cache_weight = cache_weight;
    return h;
  }
  std::shared_ptr<Engine> engine_;
};

TEST_F(UserLayerTest, CacheLearnsWordsAndPairsAndDecaysWithoutContext) {
  EngineHandle h = handle(0.15);
  apply_words_to_user_layer(h, {"A", "B"}, {}, 0.999);
  EXPECT_EQ(h.layer->cache_words, (TextMap<double>{{"A", 1.0}, {"B", 1.0}}));
  EXPECT_EQ(h.layer->cache_total, 2.0);
  EXPECT_EQ(h.layer->cache_pairs, (TextMap<double>{{key("A", "B"), 1.0}}));
  apply_words_to_user_layer(h, {"C"}, {}, 0.999);
  EXPECT_EQ(h.layer->cache_words.at("A"), 0.95);
  EXPECT_EQ(h.layer->cache_pairs.at(key("A", "B")), 0.95);
  EXPECT_EQ(h.layer->cache_total, 2.0 * 0.95 + 1.0);
  // With context the cache keeps its weights and the first word pairs with the last context word.
  apply_words_to_user_layer(h, {"D"}, {"Z", "C"}, 0.999);
  EXPECT_EQ(h.layer->cache_words.at("A"), 0.95);
  EXPECT_EQ(h.layer->cache_pairs.at(key("C", "D")), 1.0);
  EXPECT_FALSE(h.layer->cache_pairs.contains(key("Z", "D")));
  // An empty word list changes nothing, not even by decay.
  const auto before = h.layer;
  apply_words_to_user_layer(h, {}, {}, 0.5);
  EXPECT_EQ(h.layer, before);
  EXPECT_EQ(h.layer->cache_words.at("A"), 0.95);
}

TEST_F(UserLayerTest, CacheEntriesFadeBelowTheKeptMinimum) {
  EngineHandle h = handle(0.5);
  auto& layer = engine_layer_make_mut(h.layer);
  layer.cache_words = {{"low", 0.0526}, {"edge", 0.05 / 0.95 + 1e-12}};
  apply_words_to_user_layer(h, {"b"}, {}, 1.0);
  EXPECT_FALSE(h.layer->cache_words.contains("low"));
  EXPECT_TRUE(h.layer->cache_words.contains("edge"));
  // A word learned once lasts 58 further decays and is gone at the 59th.
  EngineHandle once = handle(0.5);
  apply_words_to_user_layer(once, {"w"}, {}, 1.0);
  for (int i = 0; i < 58; ++i) apply_words_to_user_layer(once, {"b"}, {}, 1.0);
  EXPECT_TRUE(once.layer->cache_words.contains("w"));
  apply_words_to_user_layer(once, {"b"}, {}, 1.0);
  EXPECT_FALSE(once.layer->cache_words.contains("w"));
}

TEST_F(UserLayerTest, BlockedWordsBreakThePairChain) {
  EngineHandle h = handle(0.5);
  apply_words_to_user_layer(h, {"a", "x", "b", "a", "c"}, {}, 0.999);
  EXPECT_FALSE(h.layer->cache_words.contains("x"));
  EXPECT_EQ(h.layer->cache_pairs, (TextMap<double>{{key("b", "a"), 1.0}}));  // a-c is a blocked pair
  EXPECT_EQ(h.layer->volatile_pairs.counts, (TextMap<double>{{key("b", "a"), 1.0}}));
  EXPECT_EQ(h.layer->volatile_words, (TextMap<double>{{"a", 2.0}, {"b", 1.0}, {"c", 1.0}}));
  // A blocked context word gives no previous word.
  apply_words_to_user_layer(h, {"b"}, {"x"}, 0.999);
  EXPECT_FALSE(h.layer->cache_pairs.contains(key("x", "b")));
}

TEST_F(UserLayerTest, StemCreditGoesToTheCacheOnly) {
  EngineHandle h = handle(0.5);
  apply_words_to_user_layer(h, {"kitaplar"}, {}, 0.999);
  EXPECT_EQ(h.layer->cache_words, (TextMap<double>{{"kitaplar", 1.0}, {"kitap", 0.5}}));
  EXPECT_EQ(h.layer->cache_total, 1.0);
  EXPECT_FALSE(h.layer->volatile_words.contains("kitap"));
  // Only the first fitting suffix is tried: "ar" leaves "kitapl", which is no word, and "r" is not
  // tried. A suffix too long for the word is passed over.
  EngineHandle other = handle(0.5);
  apply_words_to_user_layer(other, {"kitaplar", "bar", "ar"}, {"q"}, 0.999);
  engine_->assets.suffix.matches = {"ar", "r"};
  apply_words_to_user_layer(other, {"kitaplar"}, {"q"}, 0.999);
  EXPECT_EQ(other.layer->cache_words.at("kitap"), 0.5);
  EXPECT_FALSE(other.layer->cache_words.contains("b"));  // "bar" minus "ar": 2 + 1 < 3 fails
  // A lexicon word gets no stem credit.
  EngineHandle known = handle(0.5);
  engine_->assets.suffix.matches = {"p"};
  apply_words_to_user_layer(known, {"kitap"}, {}, 0.999);
  EXPECT_FALSE(known.layer->cache_words.contains("kita"));
}

TEST_F(UserLayerTest, VolatileLayerDecaysWithoutRemovingAndSkipsCacheAtZeroWeight) {
  EngineHandle h = handle(0.0);
  apply_words_to_user_layer(h, {"a", "b"}, {}, 0.5);
  apply_words_to_user_layer(h, {"a"}, {}, 0.5);
  EXPECT_TRUE(h.layer->cache_words.empty());
  EXPECT_EQ(h.layer->volatile_words, (TextMap<double>{{"a", 1.5}, {"b", 0.5}}));
  EXPECT_EQ(h.layer->volatile_pairs.counts.at(key("a", "b")), 0.5);
  EXPECT_EQ(h.layer->volatile_pairs.successors.at("a").at("b"), 0.5);
  EXPECT_EQ(h.layer->volatile_total, 2.0);
  EXPECT_EQ(h.layer->volatile_count, 3.0);
  for (int i = 0; i < 40; ++i) apply_words_to_user_layer(h, {"c"}, {}, 0.5);
  EXPECT_TRUE(h.layer->volatile_words.contains("b"));
  EXPECT_GT(h.layer->volatile_words.at("b"), 0.0);
  EXPECT_LT(h.layer->volatile_words.at("b"), 1e-9);
  PairTable rebuilt = h.layer->volatile_pairs;
  rebuild_pair_successors(rebuilt);
  EXPECT_EQ(h.layer->volatile_pairs.successors, rebuilt.successors);
  EXPECT_EQ(h.layer->volatile_pairs.successors.at("a").at("b"), h.layer->volatile_pairs.counts.at(key("a", "b")));
  // Decay 1 or a context: nothing decays. The volatile pairs are not capped.
  EngineHandle n = handle(0.0);
  for (int i = 0; i < 1002; ++i) apply_words_to_user_layer(n, {"a", "b"}, {}, 1.0);
  EXPECT_EQ(n.layer->volatile_pairs.counts.at(key("a", "b")), 1002.0);
}

TEST_F(UserLayerTest, WritesLeaveSharedLayersAndModelsUnchanged) {
  EngineHandle h = handle(0.5);
  apply_words_to_user_layer(h, {"a"}, {}, 0.999);
  const EngineHandle reader = h;
  apply_words_to_user_layer(h, {"b"}, {}, 0.999);
  EXPECT_NE(reader.layer, h.layer);
  EXPECT_EQ(reader.layer->cache_words, (TextMap<double>{{"a", 1.0}}));
  EXPECT_EQ(reader.layer->volatile_words, (TextMap<double>{{"a", 1.0}}));
  // Sole holder: changed in place.
  const UserLayer* before = h.layer.get();
  apply_words_to_user_layer(h, {"c"}, {}, 0.999);
  EXPECT_EQ(h.layer.get(), before);

  h.user_model = std::make_shared<UserModel>();
  const auto model_reader = h.user_model;
  apply_words_to_user_layer(h, {"a"}, {}, 0.999);
  EXPECT_TRUE(model_reader->unigrams.empty());
  EXPECT_EQ(h.user_model->unigrams.at("a"), 1.0);
}

TEST_F(UserLayerTest, AttachedModelLearnsInsteadOfTheVolatileLayer) {
  EngineHandle h = handle(0.0);
  auto model = std::make_shared<UserModel>();
  model->case_fold = true;
  model->blocked_words.insert("stop");
  model->blocked_association_pairs["ab"].insert("cd");
  h.user_model = model;
  model.reset();
  apply_words_to_user_layer(h, {"AB", "Cd", "Stop", "Ef"}, {"Zz"}, 0.999);
  const UserModel& m = *h.user_model;
  EXPECT_EQ(m.unigrams, (TextMap<double>{{"ab", 1.0}, {"cd", 1.0}, {"ef", 1.0}}));
  EXPECT_EQ(m.display.at("ab"), "AB");
  EXPECT_EQ(m.display.at("cd"), "Cd");
  EXPECT_EQ(m.bigrams.counts, (TextMap<double>{{key("zz", "ab"), 1.0}}));
  EXPECT_EQ(m.total, 3.0);
  EXPECT_EQ(m.unigram_total, 3.0);
  EXPECT_TRUE(h.layer->volatile_words.empty());
  // A read-only model ignores learning.
  auto read_only = std::make_shared<UserModel>();
  read_only->read_only = true;
  h.user_model = read_only;
  apply_words_to_user_layer(h, {"a"}, {}, 0.5);
  EXPECT_EQ(h.user_model, read_only);
  EXPECT_TRUE(read_only->unigrams.empty());
}

TEST_F(UserLayerTest, ModelWeightsAndPairsStopAtTheCap) {
  auto model = std::make_shared<UserModel>();
  model->unigrams = {{"w", 999.5}, {"top", 1000.0}};
  model->unigram_total = 1999.5;
  add_word_count(model->bigrams, key("top", "w"), 999.5);
  add_word_count(model->bigrams, key("w", "top"), 1000.0);
  std::shared_ptr<const UserModel> shared = model;
  model.reset();
  learn_words_in_model(shared, {"w", "top", "w"}, {"top"}, 0.999);
  EXPECT_EQ(shared->unigrams.at("w"), 1000.0);
  EXPECT_EQ(shared->unigrams.at("top"), 1000.0);
  EXPECT_EQ(shared->unigram_total, 2000.0);
  EXPECT_EQ(shared->total, 3.0);
  EXPECT_EQ(shared->bigrams.counts.at(key("top", "w")), 1000.0);
  EXPECT_EQ(shared->bigrams.counts.at(key("w", "top")), 1000.0);
  EXPECT_EQ(shared->bigrams.successors.at("top").at("w"), 1000.0);
}

TEST_F(UserLayerTest, ModelDecayPrunesWordsPairsDisplayAndRows) {
  auto model = std::make_shared<UserModel>();
  for (int i = 0; i < 12001; ++i) {
    const std::string word = fmt::format("w{:05}", i);
    model->unigrams.emplace(word, 10.0 + i % 7);
    model->display.emplace(word, word);
  }
  model->unigrams.emplace("faint", 0.05);  // falls below the minimum by decay
  model->display.emplace("faint", "Faint");
  model->user_words.rows = {{"faint", {{"fa", 1.0}}, 0.0}, {"w00006", {{"w", 1.0}}, 0.0}};
  rebuild_word_rows_indexes(model->user_words);
  for (int i = 0; i < 30001; ++i) add_word_count(model->bigrams, key("p", fmt::format("{:05}", i)), 5.0 + i % 3);
  add_word_count(model->bigrams, key("p", "faint"), 0.05);
  std::shared_ptr<const UserModel> shared = model;
  model.reset();
  learn_words_in_model(shared, {"new"}, {}, 0.999);

  const UserModel& m = *shared;
  EXPECT_EQ(m.unigrams.size(), 10001u);  // 10000 kept, then "new" learned
  EXPECT_FALSE(m.unigrams.contains("faint"));
  EXPECT_FALSE(m.display.contains("faint"));
  // Weights 10 + i % 7: every word of weight 16 and 15 stays, and of the weight-14 words only the
  // first ones by text.
  std::size_t heaviest = 0;
  for (const auto& [word, weight] : m.unigrams) heaviest += weight > 15.0 * 0.999 - 1e-9;
  EXPECT_EQ(heaviest, 2 * 1714u);  // i % 7 == 5 and 6 each happen 1714 times below 12001
  EXPECT_TRUE(m.unigrams.contains("w00006"));
  EXPECT_FALSE(m.unigrams.contains("w00000"));  // weight 10 is the lowest
  std::size_t display_count = m.display.size();
  EXPECT_EQ(display_count, 10001u);
  EXPECT_EQ(m.user_words.rows.size(), 1u);
  EXPECT_EQ(m.user_words.rows[0].word, "w00006");
  EXPECT_EQ(m.user_words.word_index.at("w00006"), 0u);

  EXPECT_EQ(m.bigrams.counts.size(), 24000u);
  EXPECT_FALSE(m.bigrams.counts.contains(key("p", "faint")));
  EXPECT_EQ(m.bigrams.successors.at("p").size(), 24000u);
  PairTable rebuilt = m.bigrams;
  rebuild_pair_successors(rebuilt);
  EXPECT_EQ(m.bigrams.successors, rebuilt.successors);
  // Weight 7 (i % 3 == 2, 10000 pairs) and 6 (10000) stay whole; of weight 5 the first 4000 by key.
  EXPECT_TRUE(m.bigrams.counts.contains(key("p", "03999")));
  EXPECT_TRUE(m.bigrams.counts.contains(key("p", "11997")));
  EXPECT_FALSE(m.bigrams.counts.contains(key("p", "12000")));

  double sum = 0.0;
  for (const auto& [word, weight] : m.unigrams) sum += weight;
  EXPECT_DOUBLE_EQ(m.unigram_total, sum);
}

TEST_F(UserLayerTest, ProtectedWordsSurvivePruning) {
  auto model = std::make_shared<UserModel>();
  for (int i = 0; i < 12001; ++i) model->unigrams.emplace(fmt::format("w{:05}", i), 10.0 + i);
  model->unigrams.emplace("light", 1.0);
  model->unigrams.emplace("reg", 1.0);
  model->choice.registered_readings["reg"].insert("r");
  model->choice.actors["A"].features[ChoiceFeature{"light", std::nullopt}] = ExactDyadic{1};
  std::shared_ptr<const UserModel> shared = model;
  model.reset();
  learn_words_in_model(shared, {"new"}, {}, 0.999);
  // keep = 10000 - 2 unprotected words, plus the two protected ones, plus the new word.
  EXPECT_EQ(shared->unigrams.size(), 10000u + 1);
  EXPECT_TRUE(shared->unigrams.contains("light"));
  EXPECT_TRUE(shared->unigrams.contains("reg"));
}

// Learned words and the context word before them are stored in the language's written form, in
// the layer and in an attached model alike, so that every spelling of a word lands on one key.
TEST(UserLayerNormalisation, WordsAndContextAreStoredInTheLanguagesForm) {
  struct Case {
    const char* language;
    std::string typed;
    std::string stored;
    std::string context;
    std::string stored_context;
  };
  const Case cases[] = {
      // Lower case: НОМ is stored as ном, Сайн as сайн.
      {"mn_cyrl", "\xD0\x9D\xD0\x9E\xD0\x9C", "\xD0\xBD\xD0\xBE\xD0\xBC", "\xD0\xA1\xD0\xB0\xD0\xB9\xD0\xBD",
       "\xD1\x81\xD0\xB0\xD0\xB9\xD0\xBD"},
      // The tatweel dropped and U+06CC written as U+0649: ك ـ ی ت ا ب is stored as كىتاب.
      {"ug", "\xD9\x83\xD9\x80\xDB\x8C\xD8\xAA\xD8\xA7\xD8\xA8", "\xD9\x83\xD9\x89\xD8\xAA\xD8\xA7\xD8\xA8",
       "\xDB\x8C", "\xD9\x89"},
      // The non-breaking tsheg U+0F0C written as the tsheg U+0F0B.
      {"bo", "\xE0\xBD\x80\xE0\xBC\x8C", "\xE0\xBD\x80\xE0\xBC\x8B", "\xE0\xBD\x81\xE0\xBC\x8C",
       "\xE0\xBD\x81\xE0\xBC\x8B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string pair = key(c.stored_context, c.stored);
    EngineHandle layer_only = make_engine_handle(testdata::learning_engine(c.language));
    layer_only.cache_weight = 0.5;
    apply_words_to_user_layer(layer_only, {c.typed}, {c.context}, 1.0);
    EXPECT_EQ(layer_only.layer->cache_words, (TextMap<double>{{c.stored, 1.0}}));
    EXPECT_EQ(layer_only.layer->cache_pairs, (TextMap<double>{{pair, 1.0}}));
    EXPECT_EQ(layer_only.layer->volatile_words, (TextMap<double>{{c.stored, 1.0}}));
    EXPECT_EQ(layer_only.layer->volatile_pairs.counts, (TextMap<double>{{pair, 1.0}}));

    EngineHandle with_model = make_engine_handle(testdata::learning_engine(c.language));
    with_model.user_model = std::make_shared<UserModel>();
    apply_words_to_user_layer(with_model, {c.typed}, {c.context}, 1.0);
    EXPECT_EQ(with_model.user_model->unigrams, (TextMap<double>{{c.stored, 1.0}}));
    EXPECT_EQ(with_model.user_model->bigrams.counts, (TextMap<double>{{pair, 1.0}}));
  }
}

TEST(EngineOptionBits, OneBitPerOption) {
  EngineHandle h;
  h.options = {true, true, false, false, false, false, false, true, false, false};
  EXPECT_EQ(pack_engine_option_bits(h), 0x83u);
  h.options.fill(true);
  EXPECT_EQ(pack_engine_option_bits(h), 0x3FFu);
  h.options.fill(false);
  h.options[9] = true;
  EXPECT_EQ(pack_engine_option_bits(h), 0x200u);
}

TEST(RecordPair, CapsOnlyWhenAsked) {
  PairTable pairs;
  add_word_count(pairs, key("a", "b"), 999.5);
  record_pair(pairs, "a", "b", true);
  EXPECT_EQ(pairs.counts.at(key("a", "b")), 1000.0);
  record_pair(pairs, "a", "b", false);
  EXPECT_EQ(pairs.counts.at(key("a", "b")), 1001.0);
  record_pair(pairs, "c", "d", true);
  EXPECT_EQ(pairs.successors.at("c").at("d"), 1.0);
}

}  // namespace
}  // namespace tavn
