// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrases a commit used, marked recently used in phrases.tsv.
#include <string_view>

#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kPhraseUseSaveFailed = "常用语最近使用落盘失败：";

// Stamps each phrase the session recorded as used, under the phrase file's lock so that an edit
// made elsewhere meanwhile is kept; every stamp is later than all stamps before it.
void mark_phrases_used(InputSession& session);

}  // namespace tavn
