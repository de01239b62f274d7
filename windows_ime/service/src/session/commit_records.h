// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records a commit keeps besides its text: the recent commit texts that give the next query
// its context, the committed words the engine may adopt into the user's word frequencies, the copy
// of the composition state that undo returns to, and the output encoding of traditional-script
// Mongolian.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/input_session.h"
#include "settings/settings_values.h"

namespace tavn {

inline constexpr std::string_view kAdoptionPrepareFailed = "词频采纳准备失败：";

// Commits what is composed (the chosen segments, then the typed keys as shown) and answers the
// text for the host in the output encoding. reset_context: an mvf commit starts the context afresh.
std::string commit_composition(SessionComposition& session, bool reset_context = false);

// Offers committed texts for adoption and appends them to the committed words and the context
// texts.
void record_committed_words(SessionComposition& session, std::vector<std::string> texts);

// Empties the segment stack and what is tied to it; the composition identity +1.
void clear_segments(SessionComposition& session);

// Appends a non-empty text to the context texts, the oldest dropped beyond 8.
void push_context_text(SessionComposition& session, std::string_view text);

// An independent copy of the composition state; shared records stay shared.
std::shared_ptr<const SessionComposition> clone_composition_state(const SessionComposition& session);

// Keeps the state before a commit for undo, once, while commits wait for the host.
void save_undo_copy(SessionComposition& session);

// Drops entries from the back until at most length are left.
template <class Queue>
void truncate_candidate_deque(Queue& queue, std::size_t length) {
  while (queue.size() > length) queue.pop_back();
}

}  // namespace tavn
