// SPDX-License-Identifier: Apache-2.0
#pragma once
// The prediction calls of the call surface. predict_call gives the engine's next-word predictions
// after a list of context texts; predict_json_call gives the Chinese prediction after the text
// before the caret as two JSON texts, its rows and their certified intervals, for association
// candidates. Both read a query's copy of the engine handle and change nothing.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/prediction_request.h"

namespace tavn {

// Host texts longer than this many UTF-16 units are refused as a buffer the host cannot have.
inline constexpr std::uint64_t kHostUnitsLimit = (std::uint64_t{1} << 62) - 1;

inline constexpr std::uint32_t kPredictionDone = 0;
inline constexpr std::uint32_t kPredictionCancelled = 1;
inline constexpr std::uint32_t kPredictionFailed = 2;

// What predict_json_call fills. The texts belong to the caller (free_extern_string); both are
// null unless the status is kPredictionDone.
struct PredictionCallResult {
  char* rows_json = nullptr;
  char* metadata_json = nullptr;
  std::uint32_t status = kPredictionFailed;
  std::uint32_t has_more = 0;
};

// The context is its texts joined by U+001F (empty: none). Null for a null query, leaving the
// last error alone; null with the last error set for a context that is not UTF-8 or a failed
// prediction.
char* predict_call(const QueryHandle* query, const char* context, std::uint32_t limit) noexcept;

// host_units counts the UTF-16 units of the text before the caret (null allowed when 0); only its
// last 64 units are read. A cancel byte already set gives kPredictionCancelled before any other
// argument is looked at; a cancellation is never reported with a text, a failure always is.
// Returns the status it stored.
std::uint32_t predict_json_call(const EngineHandle* engine, const char16_t* host, std::uint64_t host_units,
                                std::uint32_t document_start, std::uint32_t prediction_flag,
                                std::uint32_t desired_count, const CancelFlag* cancel,
                                PredictionCallResult* out) noexcept;

// The two steps of predict_json_call around the prediction itself, apart so that their cost can
// be measured alone. The host buffer's checks ("invalid Host buffer") and the tail the prediction
// reads, with its start-of-document fact:
PredictionResult<PredictionContext> host_prediction_context(const char16_t* host, std::uint64_t host_units,
                                                            std::uint32_t document_start);
// and the rows and metadata texts of a prediction handed out, with the last look at the cancel byte.
std::uint32_t hand_out_prediction(const PredictionOutput& output, const CancelFlag* cancel, PredictionCallResult& out);

}  // namespace tavn
