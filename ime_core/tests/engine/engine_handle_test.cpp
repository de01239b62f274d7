// SPDX-License-Identifier: Apache-2.0
// A new engine handle.
#include "ime_core/engine/engine_handle.h"

#include <gtest/gtest.h>


#include "engine_fixture/engine_from_tables.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {


// Wraps a two-word engine with make_engine_handle and checks the starting state: the same engine
// pointer, no user model or overlays, zero cache weight and an allocated but empty layer.
std::shared_ptr<Engine> engine_of(const char* language) {
  testdata::ImlxTables tables;
  tables.language = language;
  tables.words = {"a", "b"};
  return testdata::engine_from_tables(tables);
}

TEST(EngineHandle, NewHandleHasNoModelAnEmptyLayerAndEveryOptionOn) {
  std::shared_ptr<const Engine> engine = engine_of("mvf");
  EngineHandle handle = make_engine_handle(engine);
  EXPECT_EQ(handle.engine, engine);
  EXPECT_EQ(handle.cache_weight, 0.0);
  EXPECT_EQ(handle.user_model, nullptr);
  // Stops the test on a null layer, since the checks below dereference it.
  ASSERT_NE(handle.layer, nullptr);
  EXPECT_TRUE(handle.layer->cache_words.empty());
  EXPECT_TRUE(handle.layer->volatile_pairs.counts.empty());
  EXPECT_EQ(handle.layer->cache_total, 0.0);
  EXPECT_EQ(handle.layer->volatile_count, 0.0);
  EXPECT_EQ(handle.layer->volatile_total, 0.0);
  EXPECT_TRUE(handle.overlays == nullptr);
  // phrase_in_complete is a separate field that starts false, so "every option on" does not extend
  // to it.
  for (bool option : handle.options) EXPECT_TRUE(option);
  EXPECT_FALSE(handle.phrase_in_complete);
  // Copies share the engine and the layer.
  EngineHandle copy = handle;
  EXPECT_EQ(copy.layer, handle.layer);
}

}  // namespace
}  // namespace tavn
