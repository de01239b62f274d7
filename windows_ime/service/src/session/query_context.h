// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts an engine query is given as what came before: the last commits and, in Chinese, the
// words of the segments already chosen in the composition.
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "language/language.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::size_t kQueryContextLimit = 8;

// At most eight texts, oldest first; lower-cased in Cyrillic Mongolian, where the engine's
// words are.
std::vector<std::string> query_context(Language language, const std::deque<std::string>& recent_commits,
                                       std::span<const SessionSegment> segments);
std::vector<std::string> query_context(const InputSession& session);

}  // namespace tavn
