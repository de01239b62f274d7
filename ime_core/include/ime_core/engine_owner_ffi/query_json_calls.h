// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two read-only query calls of the call surface: completion of a typed text and word
// suggestions after context words, each as the JSON array [{"w":..,"s":..},...]. They take a
// query's copy of the engine handle and may run on any thread at once.
#include <cstdint>

#include "ime_core/engine/engine_handle.h"

namespace tavn {

// The text result belongs to the caller (free_extern_string). A text that is not UTF-8 is the
// empty text; the context is its words joined by U+001F, empty or not UTF-8 being none. Null for
// a null view, leaving the last error alone, or with the root's text as last error when the
// engine's data is damaged.
char* engine_query_json_a(const EngineHandle* view, const char* text, const char* context,
                          std::uint32_t value) noexcept;
char* engine_query_json_b(const EngineHandle* view, const char* text, const char* context,
                          std::uint32_t value) noexcept;

}  // namespace tavn
