// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the map-based prediction adds to its base map when there is a context: the numeric words,
// Mongolian suffixes, phrase rests, the cache's and the user's next words and the fallback words,
// then the successors blocked after the last word taken out.
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn::map_enrichment {

// Every traditional-script Mongolian suffix begins with it.
inline constexpr std::string_view kSuffixMark = "\xE2\x80\xAF";  // U+202F

inline constexpr std::string_view kSentenceStart = kSentenceStartToken;

inline bool is_suffix(std::string_view text) { return text.starts_with(kSuffixMark); }

// The enrichment over a non-empty context.
Result<void> enrich(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores);

// The suffixes that may follow the last segment, a word or a suffix, unless the map holds one.
void offer_mongolian_suffixes(const Engine& engine, std::span<const std::string> segments, ScoreMap& scores);

// The rests of the phrases that the last one or two segments begin.
Result<void> offer_phrase_rests(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores);

}  // namespace tavn::map_enrichment
