// SPDX-License-Identifier: Apache-2.0
#include "net/ai_selection_text.h"

#include "ime_core/base/utf8.h"

namespace tavn {

std::expected<std::string, ApiError> ai_selection_text(std::string_view text) {
  std::string_view rest = trim_unicode_white_space(text);
  if (rest.empty()) return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, std::string(kNoSelectedText), 0});
  const std::string_view whole = rest;
  for (std::size_t taken = 0; taken < kAiTextCharLimit && !rest.empty(); ++taken) (void)take_code_point(rest);
  return std::string(whole.substr(0, whole.size() - rest.size()));
}

}  // namespace tavn
