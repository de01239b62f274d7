// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/prediction_calls.h"

#include <string>
#include <string_view>
#include <utility>

#include "ime_core/engine_owner/engine_query_json.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/prediction_json.h"
#include "ime_core/zh_prediction/prediction_source.h"

namespace tavn {
namespace {

std::uint32_t cancelled(PredictionCallResult& out) {
  // Reset whole, so that no text pointer or flag from an earlier use of the struct stays beside
  // the new status.
  out = PredictionCallResult{};
  out.status = kPredictionCancelled;
  return out.status;
}

std::uint32_t failed(PredictionCallResult& out, std::string text) {
  out = PredictionCallResult{};
  set_engine_last_error(std::move(text));
  // The status returned is the one a fresh PredictionCallResult carries, so the default of that
  // type decides what a failure looks like to the caller.
  return out.status;
}

// A cancelled prediction is reported as such, never as an error.
std::uint32_t answer_status(PredictionCallResult& out, const PredictionStatus& status) {
  if (status.is_cancelled()) return cancelled(out);
  return failed(out, std::string(status.code()));
}

// Used by hand_out_prediction to refuse such texts, since a reader of a C string would stop at the
// first NUL and see only part of the JSON.
bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

char* predict_call(const QueryHandle* query, const char* context, std::uint32_t limit) noexcept {
  if (query == nullptr) return nullptr;
  return text_result_or_last_error(prediction_query_json(query->engine, context, limit));
}

std::uint32_t predict_json_call(const EngineHandle* engine, const char16_t* host, std::uint64_t host_units,
                                std::uint32_t document_start, std::uint32_t prediction_flag,
                                std::uint32_t desired_count, const CancelFlag* cancel,
                                PredictionCallResult* out) noexcept {
  // Cancellation is tested ahead of the arguments, so a cancelled call reports that status even
  // with a null out or a bad flag, and sets no error text.
  if (is_cancelled(cancel)) {
    if (out == nullptr) return kPredictionCancelled;
    return cancelled(*out);
  }
  // With nowhere to write a result, the return value alone carries the failure; the checks below
  // can use out freely.
  if (out == nullptr) {
    set_engine_last_error("null prediction result");
    return kPredictionFailed;
  }
  if (prediction_flag > 1) return failed(*out, "invalid Chinese prediction flags");
  // A handle can be present without an engine inside it, so both are tested before engine_view is
  // used.
  if (engine == nullptr || !engine->engine) return failed(*out, "null Engine");
  if (desired_count == 0) return failed(*out, "desired_count must be positive");
  auto context = host_prediction_context(host, host_units, document_start);
  if (!context) return answer_status(*out, context.error());
  auto output = predict_chinese(engine_view(*engine), *context, desired_count,
                                static_cast<std::uint8_t>(prediction_flag), cancel);
  if (!output) return answer_status(*out, output.error());
  return hand_out_prediction(*output, cancel, *out);
}

PredictionResult<PredictionContext> host_prediction_context(const char16_t* host, std::uint64_t host_units,
                                                            std::uint32_t document_start) {
  // A null host is accepted with zero units and then stands for empty text. The length is held to
  // its limit before a view is built over the buffer.
  if (document_start > 1 || host_units > kHostUnitsLimit || (host == nullptr && host_units != 0)) {
    return std::unexpected(prediction_status_with(PredictionCategory::InvalidInput, "invalid Host buffer"));
  }
  const std::u16string_view units = host == nullptr ? std::u16string_view() : std::u16string_view(host, host_units);
  return host_text_tail_utf8(units, document_start == 1);
}

// Both texts are written and checked before out receives either, so the caller gets rows and
// metadata together or neither.
std::uint32_t hand_out_prediction(const PredictionOutput& output, const CancelFlag* cancel, PredictionCallResult& out) {
  auto rows = prediction_rows_json(output.rows, cancel);
  if (!rows) return answer_status(out, rows.error());
  if (holds_nul(*rows)) return failed(out, "prediction JSON contains NUL");
  auto metadata = prediction_metadata_json(output.rows, cancel);
  if (!metadata) return answer_status(out, metadata.error());
  if (holds_nul(*metadata)) return failed(out, "prediction metadata contains NUL");
  // A cancellation that came while the texts were written still wins: no text leaves.
  if (is_cancelled(cancel)) return cancelled(out);

  out = PredictionCallResult{};
  // The strings for the caller are made only after the last check that can return early, so none
  // of the exits above has one to release.
  out.rows_json = make_extern_string(*rows);
  out.metadata_json = make_extern_string(*metadata);
  out.status = kPredictionDone;
  out.has_more = output.has_more ? 1 : 0;
  return out.status;
}

}  // namespace tavn
