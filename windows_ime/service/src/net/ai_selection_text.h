// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text an AI or translation request is made of: what the user selected, bounded.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "net/api_error.h"

namespace tavn {

inline constexpr std::size_t kAiTextCharLimit = 5000;
inline constexpr std::string_view kNoSelectedText = "没有选中要处理的文本";

// The text trimmed at both ends and cut to its first 5000 characters; InvalidResponse "没有选中要处理
// 的文本" when nothing is left.
std::expected<std::string, ApiError> ai_selection_text(std::string_view text);

}  // namespace tavn
