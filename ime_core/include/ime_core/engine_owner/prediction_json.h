// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two JSON texts of a Chinese prediction as the call surface hands them out: the rows, and
// beside them the certified intervals of each row, in the same order so that row i pairs with
// metadata entry i.
#include <span>
#include <string>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// [{"w":..,"s":..,"t":..},...]: "s" in the shortest digits that read back, "t" the tokens joined
// by U+001F. Cancelled when the flag is seen set before a row; resource_allocation_failed when the
// buffer cannot be reserved.
PredictionResult<std::string> prediction_rows_json(std::span<const PredictionResultRow> rows,
                                                   const CancelFlag* cancel);

// [{"w":..,"probability":I,"utility":I,"marginal_gain":I},...] with each interval I written as
// {"lo":{"mantissa":..,"exponent2":..},"hi":{..}}. Fails as prediction_rows_json does.
PredictionResult<std::string> prediction_metadata_json(std::span<const PredictionResultRow> rows,
                                                       const CancelFlag* cancel);

}  // namespace tavn
