// SPDX-License-Identifier: Apache-2.0
#pragma once
// The canonical JSON of a native choice: the bytes its identity digest hashes, so every byte of
// it is fixed (key order, number forms, the realtime string writer).
#include <cstdint>
#include <string>

#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// One line without spaces (except inside "syllable_ends", which lists its values as "[a, b]").
std::string query_canonical_json(const NativeChoice& choice);

// Which values an arc object writes. A choice's identity leaves out the arc's ordinal (written 0)
// and the low 31 bits of its word (only the user-layer bit 31 stays): both move when learning adds
// user words, and a frozen choice must keep its identity across that. The admitted-arcs trace line
// writes them in full.
enum class ArcValues : std::uint8_t { identity, full };

// The canonical object of one arc, as a native choice's segments and the admitted-arcs trace
// line write it.
void append_canonical_arc_json(std::string& out, const SegmentText& arc, ArcValues values = ArcValues::identity);

// The action array of a choice: [{"w":text,"s":score with 12 decimals,"n":key bytes[,"p":readings]
// [,"t":tokens]}], its texts escaped as the engine's JSON texts are (tab, newline, return short).
void append_choice_action_json(std::string& out, const PublishedCandidate& action, double score);

// SHA-256 of the canonical JSON with the ui score taken as 0, in lower-case hex: equal for a
// choice whatever score it was shown with.
std::string query_identity_digest(const NativeChoice& choice);

}  // namespace tavn
