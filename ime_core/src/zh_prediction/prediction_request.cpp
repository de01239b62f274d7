// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_request.h"

#include "ime_core/zh_prediction/prediction_search.h"
#include "request_steps.h"

namespace tavn {

PredictionResult<PredictionOutput> predict_chinese(const EngineView& view, const PredictionContext& context,
                                                   std::uint64_t desired_count, std::uint8_t flags,
                                                   const CancelFlag* cancel) {
  auto prepared = prepare_prediction_request(view, context, flags, cancel);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  SearchStats stats;
  const auto searched = predict_search(*prepared->source, prepared->context, desired_count, cancel, stats);
  return rows_from_search(searched, stats, prepared->conversion, cancel);
}

}  // namespace tavn
