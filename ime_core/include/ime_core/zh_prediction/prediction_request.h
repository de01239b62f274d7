// SPDX-License-Identifier: Apache-2.0
#pragma once
// One Chinese prediction request: the checks and preparation around the search (the engine and the
// text, script conversion, the static index, blocked words, the request's own vocabulary of the
// user's words), the search, and the result rows built from its certified candidates.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct PredictionResultRow {
  std::string text;                 // as shown, converted when asked for
  std::vector<std::string> tokens;  // the candidate's new tokens, never converted
  ScaledInterval probability;
  ScaledInterval utility;
  ScaledInterval marginal_gain;
  double score = 0.0;  // the probability's lower end as a plain number
};

struct PredictionOutput {
  std::vector<PredictionResultRow> rows;  // in emission order
  bool has_more = false;
  std::uint64_t exact_rows = 0;  // emissions whose order only exact scores could prove
};

// Flags 1 asks for script conversion; the caller has refused other flags and a zero count.
PredictionResult<PredictionOutput> predict_chinese(const EngineView& view, const PredictionContext& context,
                                                   std::uint64_t desired_count, std::uint8_t flags,
                                                   const CancelFlag* cancel);

// Longest-match phrase conversion with the tables' phrase map; the text unchanged without one.
std::string convert_candidate_text(std::string_view text, const S2tTables* tables);

}  // namespace tavn
