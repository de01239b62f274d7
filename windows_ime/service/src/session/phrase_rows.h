// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase rows of a typed shortcut (kept apart from the engine's headers, whose phrase table
// shares the name of the user's).
#include <string_view>
#include <vector>

#include "session/input_session.h"

namespace tavn {

inline constexpr std::size_t kPhraseRowLimit = 3;

// A-Z as a-z, every other byte as it is.
std::string ascii_lowercase(std::string_view text);

// The user's phrases whose shortcut is the typed text lower-cased in ASCII, at most 3, in the
// phrase panel's order with the recently used first; none unless the text is ASCII letters and
// digits and phrases are on.
std::vector<SessionRow> phrase_rows(const SessionComposition& session, std::string_view typed);

}  // namespace tavn
