// SPDX-License-Identifier: Apache-2.0
#pragma once
// The session's record of the text before the caret: the last 256 characters, the last 8 code
// points, and the word typed since the last word start; forgotten by UTF-16 units when the host
// deletes.
#include <cstdint>

#include "session/input_session.h"

namespace tavn {

inline constexpr std::size_t kRecentTextLimit = 256;
inline constexpr std::uint64_t kWordBufferLimit = 8;

void push_recent_char(SessionComposition& session, char32_t c);
void pop_word_char(SessionComposition& session);
void forget_host_deleted(SessionComposition& session, std::uint64_t units);

}  // namespace tavn
