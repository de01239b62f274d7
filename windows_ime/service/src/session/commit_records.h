#pragma once
// The records a commit keeps besides its text: the recent commit texts that give the next query
// its context, the copy of the composition state that undo returns to, and the output encoding
// of traditional-script Mongolian.
#include <memory>
#include <string>
#include <string_view>

#include "session/input_session.h"
#include "settings/settings_values.h"

namespace tavn {

// Empties the segment stack and what is tied to it; the composition identity +1.
void clear_segments(SessionComposition& session);

// Appends a non-empty text to the context texts, the oldest dropped beyond 8.
void push_context_text(SessionComposition& session, std::string_view text);

// An independent copy of the composition state; shared records stay shared.
std::shared_ptr<const SessionComposition> clone_composition_state(const SessionComposition& session);

// Keeps the state before a commit for undo, once, while commits wait for the host.
void save_undo_copy(SessionComposition& session);

// Unicode Mongolian in the output encoding: gb2010 and android through the GB2010 conversions,
// menksoft as glyph codes, unicode unchanged.
std::string encode_output_text(MongolianEncodingMode mode, std::string_view text);

}  // namespace tavn
