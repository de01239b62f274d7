// SPDX-License-Identifier: Apache-2.0
#pragma once
// A seven-word model for the lattice and the kernels: 中 中国 人 人民 华夏 国 民 in byte order,
// with rows after 中 and 人 and after the pair (人, 中). 华 alone is no word but begins one; 好
// is no word and begins none.
#include <memory>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/static_index.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn::kernel_fixture {

inline const std::vector<std::string> kWords = {"中", "中国", "人", "人民", "华夏", "国", "民"};
inline constexpr std::uint32_t kZhong = 0, kZhongguo = 1, kRen = 2, kRenmin = 3, kHuaxia = 4, kGuo = 5, kMin = 6;
inline constexpr std::uint32_t kS = kImlxProbabilityScale;

struct Options {
  std::vector<std::uint32_t> counts = {5, 2, 6, 3, 2, 4, 1};
  bool guo_row = false;  // 国 followed by 人 or 民, with nothing left to back off to
};

inline std::shared_ptr<Engine> engine(const Options& options = {}) {
  testdata::ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = options.counts;
  tables.bigrams = {{kZhong, {{kRen, kS / 4}, {kGuo, kS / 4}}}, {kRen, {{kZhong, kS / 5}, {kMin, kS / 5}}}};
  if (options.guo_row) tables.bigrams.push_back({kGuo, {{kRen, kS / 2}, {kMin, kS / 2}}});
  tables.evidence.assign(tables.bigrams.size(), {1.0, 1.0});
  tables.trigrams = {{kRen, kZhong, {{kGuo, kS / 2}}}};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

// The segmentation the tokenizer cuts by, as "word<TAB>count" rows; emitting a candidate needs it.
inline std::shared_ptr<Engine> with_segmentation(std::shared_ptr<Engine> engine, std::string_view rows) {
  auto model = parse_segmentation_asset(engine->lexicon, rows, "zh_segmentation.tsv");
  if (!model) throw std::runtime_error(model.error());
  engine->segmentation = std::move(*model);
  return engine;
}

inline constexpr std::string_view kSegmentation = "中国\t5\n人\t3\n中\t1\n人民\t3\n国\t4\n民\t1\n华夏\t2\n";

inline std::shared_ptr<Engine> segmented_engine(const Options& options = {}) {
  return with_segmentation(engine(options), kSegmentation);
}

// The user's learned pair 中 国, a learned word 人, and the recent cache holding 民.
inline EngineHandle with_history(std::shared_ptr<Engine> engine) {
  EngineHandle handle = make_engine_handle(std::move(engine));
  auto model = std::make_shared<UserModel>();
  set_bigram_count(model->bigrams, "中\x1f国", 3.0);
  model->unigrams = {{"人", 2.0}};
  auto layer = std::make_shared<UserLayer>();
  layer->cache_words = {{"民", 1.5}};
  set_bigram_count(layer->volatile_pairs, "人\x1f民", 1.0);
  layer->cache_pairs = {{"人\x1f民", 1.0}};
  layer->cache_total = 2.0;
  handle.user_model = model;
  handle.layer = layer;
  handle.cache_weight = 0.25;
  return handle;
}

inline std::unique_ptr<PredictionSource> source(const std::shared_ptr<Engine>& engine, bool history = false) {
  EngineView view = history ? engine_view(with_history(engine)) : engine_view(engine);
  return std::make_unique<PredictionSource>(std::move(view), *build_static_index(*engine, nullptr));
}

inline constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
inline constexpr HistoryToken kStart{HistoryTokenKind::SentenceStart, 0};
inline constexpr HistoryToken kNoHistory{HistoryTokenKind::OtherToken, 0};
inline constexpr HistoryToken kAbsent{};

}  // namespace tavn::kernel_fixture
