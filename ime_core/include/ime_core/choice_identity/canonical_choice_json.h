#pragma once
// The canonical JSON of a native choice: the bytes its identity digest hashes, so every byte of
// it is fixed (key order, number forms, the realtime string writer).
#include <string>

#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// One line without spaces (except inside "syllable_ends", which lists its values as "[a, b]").
std::string query_canonical_json(const NativeChoice& choice);

// The canonical object of one arc, as a native choice's segments and the admitted-arcs trace
// line write it.
void append_canonical_arc_json(std::string& out, const SegmentText& arc);

// SHA-256 of the canonical JSON with the ui score taken as 0, in lower-case hex: equal for a
// choice whatever score it was shown with.
std::string query_identity_digest(const NativeChoice& choice);

}  // namespace tavn
