// SPDX-License-Identifier: Apache-2.0
#pragma once
// A prediction request in two halves around the search: the preparation that checks the engine
// and the text and assembles the request's source, and the rows made from what the search left in
// its stats.
#include <cstdint>
#include <memory>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/zh_prediction/candidate_selection.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct PreparedRequest {
  std::unique_ptr<PredictionSource> source;
  PredictionContext context;              // what the search reads: converted when `conversion` is set
  const S2tTables* conversion = nullptr;  // the engine's tables when the context was converted
};

// Everything before the search. Flags 1 converts the context when the engine has conversion
// tables. The engine's static index is built and published here when it has none.
PredictionResult<PreparedRequest> prepare_prediction_request(const EngineView& view,
                                                             const PredictionContext& context, std::uint8_t flags,
                                                             const CancelFlag* cancel);

// Checks the search's outcome and pairs each emitted candidate with its certificate into a row,
// converting the shown texts and dropping repeated ones when `conversion` is set. A failed search
// leaves its text in the stats and fails with its status.
PredictionResult<PredictionOutput> rows_from_search(const PredictionResult<void>& searched, SearchStats& stats,
                                                    const S2tTables* conversion, const CancelFlag* cancel);

// The probability's lower end as a plain number; 0 where binary64 has nothing below it.
double row_score(const ScaledInterval& probability);

}  // namespace tavn
