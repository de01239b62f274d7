// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine call surface's query calls: texts as the caller hands them over (NUL-terminated,
// possibly missing or ill-formed), results as JSON arrays of {"w": text, "s": score}.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// The typed text, or the empty text when it is missing or not UTF-8.
std::string_view typed_text_or_empty(const char* text);

// The context words: the text split at every U+001F; none when it is missing, empty or not UTF-8.
std::vector<std::string> split_context_words(const char* context);

// [{"w":"text","s":0.123456789012},...] in list order, scores with 12 decimals.
std::string scored_texts_json(std::span<const ScoredText> list);

// The completions of the typed text after the context, as JSON; the count reaches the query as
// given. Fails with the completion's own error.
Result<std::string> completion_query_json(const EngineHandle& handle, const char* text, const char* context,
                                          std::uint32_t count);

// The word suggestions for the typed text after the context, as JSON.
Result<std::string> word_suggestion_query_json(const EngineHandle& handle, const char* text,
                                               const char* context, std::uint32_t limit);

// The predictions after the context (its words joined by U+001F) as JSON; a zh item also has "t",
// its space-separated words joined by U+001F. Fails with "null UTF-8 string" or "invalid UTF-8
// string" for the context, or with the prediction's own error.
Result<std::string> prediction_query_json(const EngineHandle& handle, const char* context, std::uint32_t count);

}  // namespace tavn
