// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/query_json_calls.h"

#include "ime_core/engine_owner/engine_query_json.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {

// Runs a completion query or a word suggestion query on an engine handle and passes the outcome
// through text_result_or_last_error to get the returned C string.
char* engine_query_json_a(const EngineHandle* view, const char* text, const char* context,
                          std::uint32_t value) noexcept {
  if (view == nullptr) return nullptr;
  return text_result_or_last_error(completion_query_json(*view, text, context, value));
}

char* engine_query_json_b(const EngineHandle* view, const char* text, const char* context,
                          std::uint32_t value) noexcept {
  // A null handle returns before the query runs, and this path sets no last error.
  if (view == nullptr) return nullptr;
  return text_result_or_last_error(word_suggestion_query_json(*view, text, context, value));
}

}  // namespace tavn
