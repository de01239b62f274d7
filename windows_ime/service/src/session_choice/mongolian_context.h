// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text before the caret as the key rules read it, and whether traditional-script text there
// ends in a letter (a commit after it then starts with a space).
#include <string>

#include "session/input_session.h"

namespace tavn {

// The host's text before the caret when the session has it, else the recent characters.
std::string text_before_caret(const SessionComposition& session);

// mvf only: the text before the caret, read as Unicode, ends in a Mongolian character other than
// a free variation selector (selectors at the end are stepped over, unless the last insertion
// was only selectors).
bool mongolian_context_ends_in_letter(const SessionComposition& session);

}  // namespace tavn
