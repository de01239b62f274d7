// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact probability of a candidate text after the host text: the product over its characters
// of each character's exact probability after the host text and the characters before it, each
// from an exact forward pass over the segmentations of the context's trailing Chinese run.
// Prefix probabilities are kept in the caller's memo, so candidates that share a beginning share
// the work.
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/mixture_kernel.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// 1/1 for the empty text. Fails with "cancelled", "exact_requested_character_has_zero_root_mass",
// "resource_allocation_failed", or what the context, evidence, kernels and exact operations give;
// the step that failed stores nothing in the memo.
PredictionResult<ExactFraction> exact_text_probability(ExactPrefixMemo& memo, PredictionSource& source,
                                                       const PredictionContext& host, std::string_view text,
                                                       ExactBitBudget& budget, const CancelFlag* cancel);

}  // namespace tavn
