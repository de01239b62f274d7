// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/engine_query_json.h"

#include <gtest/gtest.h>

#include "../engine/loaded_query_engine.h"

namespace tavn {
namespace {

const std::string kKhol = "\xD1\x85\xD0\xBE\xD0\xBB";   // хол 10
const std::string kKhoel = "\xD1\x85\xD3\xA9\xD0\xBB";  // хөл 300
const std::string kNom = "\xD0\xBD\xD0\xBE\xD0\xBC";    // ном 690

TEST(EngineQueryJson, ContextTextsSplitAtTheUnitSeparator) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(split_context_words(nullptr), Words{});
  EXPECT_EQ(split_context_words(""), Words{});
  EXPECT_EQ(split_context_words("a\xFF\x1F" "b"), Words{});
  EXPECT_EQ(split_context_words("a"), Words{"a"});
  EXPECT_EQ(split_context_words("a\x1F" "bc"), (Words{"a", "bc"}));
  EXPECT_EQ(split_context_words("\x1F" "a\x1F"), (Words{"", "a", ""}));

  EXPECT_EQ(typed_text_or_empty(nullptr), "");
  EXPECT_EQ(typed_text_or_empty("ab\xC0\xAF"), "");
  EXPECT_EQ(typed_text_or_empty(kKhol.c_str()), kKhol);
}

TEST(EngineQueryJson, ScoredTextsAreObjectsWithTwelveDecimals) {
  const std::vector<ScoredText> list = {
      {"a\"b\\", 1.0}, {"x\n\x01", 0.000123456789012345}, {"", 0.0}, {"h", 0.5}};
  EXPECT_EQ(scored_texts_json(list),
            R"([{"w":"a\"b\\","s":1.000000000000},{"w":"x\n\u0001","s":0.000123456789},{"w":"","s":0.000000000000},)"
            R"({"w":"h","s":0.500000000000}])");
  EXPECT_EQ(scored_texts_json({}), "[]");
}

TEST(EngineQueryJson, WordSuggestionsOfTheCallSurface) {
  loaded_engine::EngineTables t;
  t.words = {{kKhol, 10}, {kKhoel, 300}, {kNom, 690}};
  testdata::TempDir dir;
  const EngineHandle handle = loaded_engine::load_engine(dir, t);

  auto json = word_suggestion_query_json(handle, kKhol.c_str(), (kNom + "\x1F").c_str(), 5);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, "[{\"w\":\"" + kKhol + "\",\"s\":1.000000000000},{\"w\":\"" + kKhoel + "\",\"s\":0.090358263574}]");

  json = word_suggestion_query_json(handle, kKhol.c_str(), nullptr, 1);
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, "[{\"w\":\"" + kKhol + "\",\"s\":1.000000000000}]");

  // An ill-formed typed text is the empty text, which has no suggestions here.
  json = word_suggestion_query_json(handle, "\xD1", "", 5);
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, "[]");
}

TEST(EngineQueryJson, CompletionsOfTheCallSurface) {
  loaded_engine::EngineTables t;
  t.words = {{"tea", 40}, {"milk", 20}, {"mint", 20}};  // total 80
  t.rows = {{{"tea"}, {{"mint", 3}}}};
  testdata::TempDir dir;
  const EngineHandle handle = loaded_engine::load_engine(dir, t);

  auto json = completion_query_json(handle, "m", nullptr, 5);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, R"([{"w":"milk","s":0.040000000000},{"w":"mint","s":0.040000000000}])");
  json = completion_query_json(handle, "m", "tea", 1);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, R"([{"w":"mint","s":0.400000000000}])");

  // An ill-formed typed text is the empty text: the predictions after the context.
  json = completion_query_json(handle, "m\xFF", "tea", 5);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, prediction_query_json(handle, "tea", 5).value());
  EXPECT_EQ(*json, R"([{"w":"mint","s":0.400000000000}])");
}

TEST(EngineQueryJson, PredictionsOfTheCallSurface) {
  loaded_engine::EngineTables t;
  t.words = {{"tea", 40}, {"milk", 20}, {"salt", 10}};
  t.rows = {{{"tea"}, {{"milk", 3}, {"salt", 1}}}};
  testdata::TempDir dir;
  const EngineHandle handle = loaded_engine::load_engine(dir, t);
  // The shares of the row of "tea" (3 : 1) at the weight of a bigram row, 0.4.
  auto json = prediction_query_json(handle, "milk\x1Ftea", 9);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, R"([{"w":"milk","s":0.300000000000},{"w":"salt","s":0.100000000000}])");

  EXPECT_EQ(prediction_query_json(handle, nullptr, 9).error(), "null UTF-8 string");
  EXPECT_EQ(prediction_query_json(handle, "tea\xFF", 9).error(), "invalid UTF-8 string");
}

TEST(EngineQueryJson, ChinesePredictionsNameTheirWords) {
  loaded_engine::EngineTables t;
  t.language = "zh";
  t.words = {{"tea", 40}, {"ice  lemon", 10}};
  t.rows = {{{"tea"}, {{"ice  lemon", 1}}}};
  t.assets["_translit.tsv"] = "tea\tcha\n";
  testdata::TempDir dir;
  const EngineHandle handle = loaded_engine::load_engine(dir, t);
  // The row's share (1 at the bigram weight 0.4) scaled by its total over the context word's
  // count (1 / 40).
  auto json = prediction_query_json(handle, "tea", 9);
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(*json, R"([{"w":"ice  lemon","s":0.010000000000,"t":"ice\u001flemon"}])");
}

}  // namespace
}  // namespace tavn
