// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture/engine_from_tables.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Checks which tables an EngineView reads, depending on whether its handle carries a user model.
// The helpers build two handles over the same engine and layer, with a different word in each
// source, so the word a lookup finds tells which source answered. One test reads the view with the
// model attached; the other reads it without, then builds a view from a bare engine.
std::shared_ptr<Engine> blocking_engine() {
  auto engine = testdata::engine_from_tables(testdata::minimal_v5_tables({"a", "b"}));
  engine->assets.block.blocked_words = {"bad"};
  return engine;
}

// The handle's layer and model, each holding a different value in every table the view maps.
struct Handles {
  EngineHandle with_model;
  EngineHandle without_model;
};

Handles handles() {
  auto layer = std::make_shared<UserLayer>();
  layer->volatile_words = {{"layer", 1.0}};
  // The two words are joined by the byte 0x1f into one key; the view later finds the pair under
  // the first word, "layer".
  set_bigram_count(layer->volatile_pairs, "layer\x1f" "next", 2.0);
  layer->user_words.rows = {{"layer word", {}, 0.0}};
  layer->choice.rejected_candidates = {"layer rejected"};
  layer->cache_words = {{"recent", 3.0}};

  auto model = std::make_shared<UserModel>();
  model->unigrams = {{"model", 4.0}};
  set_bigram_count(model->bigrams, "model\x1f" "next", 5.0);
  model->user_words.rows = {{"model word", {}, 0.0}};
  model->choice.rejected_candidates = {"model rejected"};
  model->blocked_associations = {"mine"};

  Handles h;
  h.without_model = make_engine_handle(blocking_engine());
  h.without_model.layer = layer;
  h.without_model.cache_weight = 0.25;
  // Copied before the model is attached, so both handles share one engine, layer and weight of
  // 0.25 and differ only in user_model.
  h.with_model = h.without_model;
  h.with_model.user_model = model;
  return h;
}

TEST(EngineView, AnAttachedModelIsTheUserLayerAndTheRecencyCacheStaysWithTheHandlesLayer) {
  const Handles h = handles();
  const EngineView view = engine_view(h.with_model);
  EXPECT_EQ(view.recent_gamma, 0.25);
  EXPECT_EQ(view.user_layer, h.with_model.user_model);
  EXPECT_TRUE(view_word_weights(view).contains("model"));
  EXPECT_TRUE(view_pairs(view).successors.contains("model"));
  EXPECT_EQ(view_word_table(view).rows.front().word, "model word");
  EXPECT_TRUE(view_excluded_texts(view).contains("model rejected"));
  // "recent" was put only in the layer, so finding it here shows that the model does not displace
  // the layer's cache.
  EXPECT_TRUE(view.personal_evidence->cache_words.contains("recent"));
  // The engine's list and the model's list both block: "bad" comes from the first, "mine" from the
  // second.
  EXPECT_TRUE(is_blocked_text(view, "bad"));
  EXPECT_TRUE(is_blocked_text(view, "mine"));
}

TEST(EngineView, WithoutAModelTheLayersVolatileTablesAndChoicesServe) {
  const Handles h = handles();
  const EngineView view = engine_view(h.without_model);
  EXPECT_EQ(view.user_layer, nullptr);
  EXPECT_TRUE(view_word_weights(view).contains("layer"));
  EXPECT_TRUE(view_pairs(view).successors.contains("layer"));
  EXPECT_EQ(view_word_table(view).rows.front().word, "layer word");
  EXPECT_TRUE(view_excluded_texts(view).contains("layer rejected"));
  EXPECT_TRUE(is_blocked_text(view, "bad"));
  EXPECT_FALSE(is_blocked_text(view, "mine"));

  // An engine alone: no user state at all, and the recency cache off.
  const EngineView bare = engine_view(blocking_engine());
  // Evidence is present even without a layer, so code that reads through the pointer, as the cache
  // check above does, still finds an object.
  ASSERT_NE(bare.personal_evidence, nullptr);
  EXPECT_EQ(bare.recent_gamma, 0.0);
  EXPECT_TRUE(view_word_weights(bare).empty());
  EXPECT_TRUE(view_excluded_texts(bare).empty());
}

}  // namespace
}  // namespace tavn
