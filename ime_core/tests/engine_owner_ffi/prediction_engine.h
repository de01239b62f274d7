// SPDX-License-Identifier: Apache-2.0
#pragma once
// A Chinese engine that predicts: the seven-word model of the prediction kernels, segmented so
// that it emits candidates, with a row after the sentence start that makes 华夏 the likely first
// word of a document.
#include <memory>

#include "../zh_prediction/kernel_fixture.h"
#include "ime_core/engine/prediction_order.h"

namespace tavn::testdata {

inline std::shared_ptr<Engine> prediction_engine() {
  namespace kf = kernel_fixture;
  ImlxTables tables = minimal_v5_tables(kf::kWords);
  tables.counts = kf::Options{}.counts;
  tables.bigrams = {{kf::kZhong, {{kf::kRen, kf::kS / 4}, {kf::kGuo, kf::kS / 4}}},
                    {kf::kRen, {{kf::kZhong, kf::kS / 5}, {kf::kMin, kf::kS / 5}}},
                    {kSentenceStartWordId, {{kf::kHuaxia, kf::kS / 2}}}};
  tables.evidence.assign(tables.bigrams.size(), {1.0, 1.0});
  tables.trigrams = {{kf::kRen, kf::kZhong, {{kf::kGuo, kf::kS / 2}}}};
  auto engine = kf::with_segmentation(with_ngram_sums(engine_from_tables(tables)), kf::kSegmentation);
  // As a load with its segmentation leaves it, so that completion can predict too.
  engine->prediction_order = PackedArray(build_prediction_order(engine->lexicon));
  return engine;
}

}  // namespace tavn::testdata
