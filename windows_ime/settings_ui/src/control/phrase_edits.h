// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's changes of the phrase list, on the table as phrases.tsv holds it now:
// a phrase added from the add sheet, an edit saved, a pin flipped and a phrase moved within its
// group. Each tells whether it changed the table, so that an edit that finds nothing to do writes
// nothing (edit_phrases_file).
#include <cstdint>
#include <string_view>

#include "phrase/phrase_entry.h"

namespace tavn::settings_control {

// Puts entry first in the list (sort_order one below the smallest, or -1 for an empty list) and
// makes it the most recently used (last_used the larger of now_ms and one above the largest
// last_used, at least 1), unpinned. False, leaving the table as it was, when its id is taken.
bool add_phrase_entry(PhraseTable& table, PhraseEntry entry, std::int64_t now_ms);

enum class PhraseEditOutcome : std::uint8_t { changed, unchanged, refused };

// The entry of id takes the text and shortcut (trimmed, the shortcut normalised) and keeps its id,
// sort order, pin and last use. Refused for an id not in the table or values make_phrase_entry
// refuses; unchanged when they are what the entry holds.
PhraseEditOutcome save_phrase_edit(PhraseTable& table, std::string_view id, std::string_view text,
                                   std::string_view shortcut);

// Flips the pin of the entry of id; false when there is none.
bool flip_phrase_pin(PhraseTable& table, std::string_view id);

// Moves the source before or after the target in the display order (the pinned entries, then the
// unpinned ones, each in list order), within the source's pin group; then every sort order is
// renumbered 0, 1, 2, ... in the new list order, the other group keeping its order. False, with
// nothing changed, for one id, an id not in the table, a target of the other pin state, or a
// destination that is the source's own place.
bool move_phrase_entry(PhraseTable& table, std::string_view source_id, std::string_view target_id, bool after);

}  // namespace tavn::settings_control
