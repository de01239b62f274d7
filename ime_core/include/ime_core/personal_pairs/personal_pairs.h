// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's learned next words after the end of the Chinese text before the caret, and the
// all-Chinese ending test that decides which learned previous words count as that end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine_handle.h"

namespace tavn {

struct NextWordMatch {
  std::optional<std::string> matched_word;  // the ending of the tail that was found
  TextMap<double> next_words;               // its learned next words with their weights
};

// The successors of the longest all-Chinese ending of the tail that is a learned previous word:
// of the attached model's pairs, else of the layer's volatile pairs. Fails only with "cancelled".
Result<NextWordMatch> build_personal_pairs(const UserModel* model, const UserLayer& layer, std::string_view tail,
                                           const CancelFlag* cancel);

enum class EndingMatch : std::uint8_t { No = 0, Yes = 1, Cancelled = 2 };

// Yes when the text ends with the non-empty ending and every character of the ending is Chinese.
EndingMatch ends_with_at_char_boundary(std::string_view text, std::string_view ending, const CancelFlag* cancel);

}  // namespace tavn
