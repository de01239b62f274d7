// SPDX-License-Identifier: Apache-2.0
#pragma once
// Contextual suggestions for a word just typed: the word itself and much more frequent words a
// small edit away when it is a word; otherwise corrections and completions weighted by how likely
// each is after the context; and stem-and-suffix forms for the suffixing languages.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

using WordSuggestion = ScoredText;

// At most `limit` suggestions by score descending, equal scores by text; a blocked typed word
// answers itself alone. The context words are oldest first. Fails only with the damage text of a
// lexicon read that falls outside its tables.
Result<std::vector<WordSuggestion>> word_suggestion_root(const EngineHandle& view, std::string_view text,
                                                         std::span<const std::string> context, std::uint32_t limit);

}  // namespace tavn
