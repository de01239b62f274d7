// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text before the caret as the words a query's language model counts: context texts cut into
// tokens, tokens mapped to word ids, and the Chinese tail of the context.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

inline constexpr std::string_view kSentenceStartToken = "<s>";
inline constexpr std::string_view kMissingSegmentationError = "source model requires its training segmentation asset";

// Chinese text is cut as the source model was trained (version 5) or by the lexicon's word counts,
// unless it is a learned word; other runs stay whole; other engines keep the texts as they are.
// Fails with "cancelled", or with the damage text of a damaged lexicon.
Result<std::vector<std::string>> tokenize_context(const EngineHandle& handle, std::span<const std::string> context_texts,
                                                  const CancelFlag* cancel);

// "<s>" is the sentence start, a vocabulary word its id; any other text is the unknown word when
// map_unknown is set, else nothing.
LexiconRead<std::optional<std::uint32_t>> vocabulary_id(const Engine& engine, std::string_view text, bool map_unknown);

// The run of Chinese characters at the very end of the segments put together.
Result<std::string> join_segments(std::span<const std::string> segments, const CancelFlag* cancel);

}  // namespace tavn
