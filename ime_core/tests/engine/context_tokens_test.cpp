// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/context_tokens.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using Texts = std::vector<std::string>;

const std::string kNi = "\xE4\xBD\xA0";     // 你
const std::string kHao = "\xE5\xA5\xBD";    // 好
const std::string kMa = "\xE5\x90\x97";     // 吗
const std::string kZhong = "\xE4\xB8\xAD";  // 中
const std::string kGuo = "\xE5\x9B\xBD";    // 国
const std::string kRen = "\xE4\xBA\xBA";    // 人

testdata::ImlxTables chinese_tables(std::uint32_t version) {
  testdata::ImlxTables tables = version == 5 ? testdata::minimal_v5_tables({}) : testdata::ImlxTables{};
  tables.version = version;
  tables.language = "zh";
  tables.words = {kZhong + kGuo, kRen, kNi + kHao, kZhong, kGuo, "<s>"};
  tables.counts = {50, 10, 30, 5, 5, 1};
  testdata::sort_words(tables);
  if (version == 5) {
    tables.bigrams = {{0, {{1, 1}}}};
    tables.evidence = {{1.0, 1.0}};
  }
  return tables;
}

EngineHandle handle_of(std::shared_ptr<Engine> engine) { return make_engine_handle(std::move(engine)); }

Texts tokens(const EngineHandle& handle, const Texts& texts) {
  auto result = tokenize_context(handle, texts, nullptr);
  if (!result) return {"error: " + result.error()};
  return *result;
}

TEST(TokenizeContext, OtherEnginesKeepTheTextsEmptyOnesIncluded) {
  testdata::ImlxTables tables = chinese_tables(3);
  tables.language = "mn_cyrl";
  const auto handle = handle_of(testdata::engine_from_tables(tables));
  EXPECT_EQ(tokens(handle, {"a b", "", kNi}), (Texts{"a b", "", kNi}));
}

TEST(TokenizeContext, ChineseRunsJoinAcrossTextsAndOtherRunsStandAlone) {
  const auto handle = handle_of(testdata::engine_from_tables(chinese_tables(3)));
  EXPECT_EQ(tokens(handle, {kNi, "", kHao}), (Texts{kNi + kHao}));
  EXPECT_EQ(tokens(handle, {kNi, "a", kHao}), (Texts{kNi, "a", kHao}));
  EXPECT_EQ(tokens(handle, {"ab" + kZhong + kGuo + "c", "d"}), (Texts{"ab", kZhong + kGuo, "c", "d"}));
}

TEST(TokenizeContext, LexiconBestPathCutsChineseChunks) {
  const auto handle = handle_of(testdata::engine_from_tables(chinese_tables(3)));
  EXPECT_EQ(tokens(handle, {kZhong + kGuo + kRen}), (Texts{kZhong + kGuo, kRen}));
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += kMa;
  EXPECT_EQ(tokens(handle, {nine}), Texts(9, kMa));
}

TEST(TokenizeContext, LearnedAndCachedWordsStayWhole) {
  auto engine = testdata::engine_from_tables(chinese_tables(3));
  EngineHandle handle = handle_of(engine);
  auto layer = std::make_shared<UserLayer>();
  layer->volatile_words[kMa + kMa] = 1.0;
  layer->cache_words[kRen + kRen] = 1.0;
  handle.layer = layer;
  EXPECT_EQ(tokens(handle, {kMa + kMa}), (Texts{kMa + kMa}));
  EXPECT_EQ(tokens(handle, {kRen + kRen}), (Texts{kRen, kRen}));  // the cache counts only with a weight
  handle.cache_weight = 0.5;
  EXPECT_EQ(tokens(handle, {kRen + kRen}), (Texts{kRen + kRen}));

  // An attached model's words replace the layer's volatile words.
  auto model = std::make_shared<UserModel>();
  model->unigrams[kHao + kMa] = 1.0;
  handle.user_model = model;
  EXPECT_EQ(tokens(handle, {kMa + kMa}), (Texts{kMa, kMa}));
  EXPECT_EQ(tokens(handle, {kHao + kMa}), (Texts{kHao + kMa}));
}

TEST(TokenizeContext, SourceModelCutsAsItsTrainingSegmentation) {
  auto engine = testdata::engine_from_tables(chinese_tables(5));
  const std::string asset = kZhong + kGuo + "\t5\n" + kRen + "\t3\n" + kZhong + "\t1\n";
  auto model = parse_segmentation_asset(engine->lexicon, asset, "zh_segmentation.tsv");
  ASSERT_TRUE(model.has_value()) << model.error();
  const auto without = handle_of(engine);
  EXPECT_EQ(tokens(without, {kZhong}), (Texts{"error: source model requires its training segmentation asset"}));

  engine->segmentation = std::move(*model);
  const auto handle = handle_of(engine);
  const std::string text = kZhong + kGuo + kRen;
  const auto expected = segment_text_into_words(*engine->segmentation, engine->lexicon, text, nullptr);
  ASSERT_TRUE(expected.has_value());
  Texts expected_texts;
  for (const auto& word : *expected) expected_texts.push_back(word.text);
  EXPECT_EQ(expected_texts, (Texts{kZhong + kGuo, kRen}));
  EXPECT_EQ(tokens(handle, {text}), expected_texts);
  EXPECT_EQ(tokens(handle, {"x y" + kZhong + kGuo}), (Texts{"x y", kZhong + kGuo}));
}

TEST(TokenizeContext, CancelledGivesNoTokens) {
  const auto handle = handle_of(testdata::engine_from_tables(chinese_tables(3)));
  CancelFlag cancel{1};
  const Texts texts{kNi};
  EXPECT_EQ(tokenize_context(handle, texts, &cancel).error(), "cancelled");
}

TEST(VocabularyId, MarkersAndWords) {
  auto engine = testdata::engine_from_tables(chinese_tables(3));
  EXPECT_EQ(vocabulary_id(*engine, "<s>", false).value(), kSentenceStartWordId);  // even though it is a word
  const auto ren = find_word_id(engine->lexicon, kRen).value();
  EXPECT_EQ(vocabulary_id(*engine, kRen, false).value(), ren.id);
  EXPECT_EQ(vocabulary_id(*engine, kMa, true).value(), kUnknownWordId);
  EXPECT_EQ(vocabulary_id(*engine, kMa, false).value(), std::nullopt);
}

TEST(JoinSegments, TheChineseRunAtTheEnd) {
  EXPECT_EQ(join_segments(Texts{kNi + kHao, "a"}, nullptr).value(), "");
  EXPECT_EQ(join_segments(Texts{kNi + kHao, "a", kZhong + kGuo}, nullptr).value(), kZhong + kGuo);
  EXPECT_EQ(join_segments(Texts{kNi, kHao}, nullptr).value(), kNi + kHao);
  EXPECT_EQ(join_segments(Texts{}, nullptr).value(), "");
  CancelFlag cancel{1};
  EXPECT_EQ(join_segments(Texts{kNi}, &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
