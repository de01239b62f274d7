// SPDX-License-Identifier: Apache-2.0
#pragma once
// Publishing candidates: a lead item becomes the shown record, its flag byte and the native choice
// behind it (which arcs, spellings and scores produced it), bound to the query. Also the
// candidates of the engine's code table for typed letters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

struct PublishedLead {
  PublishedCandidate candidate;
  std::uint8_t flags = 0;
  std::optional<NativeChoice> choice;  // bound to the query; absent for code-table and typed leads
};

Result<PublishedLead> publish_partial(const RealtimeState& state, LeadItem item, const RealtimeQuery& query,
                                      const CancelFlag* cancel);

// The unbound native choice of a whole or sentence candidate.
Result<NativeChoice> publish_whole(const RealtimeState& state, const RealtimeCandidate& candidate,
                                   bool characters_only);

NativeChoice character_native_choice(const RealtimeState& state, PublishedCandidate display,
                                     std::uint64_t first_word_arc, double raw_score, ChoiceOrigin origin,
                                     double ranking_score);

// Unbound, digest zero; the piece lists are copied into owned input traces.
NativeChoice make_native_choice(PublishedCandidate display, ChoiceOrigin origin, bool characters_only,
                                std::vector<SegmentText> segments, std::span<const SpellingPieces> pieces,
                                double raw_score, double ranking_score, std::optional<std::string> context_tail);

SegmentText format_arc_segment(const WordGraphArc& arc);

// key_letters: the parse's keys (lower-case letters, no apostrophes); key_count: bytes consumed.
Result<std::vector<PublishedCandidate>> code_table_candidates(const EngineHandle& view, std::string_view key_letters,
                                                              std::uint64_t key_count,
                                                              const DisplayConversionTable* table,
                                                              const CancelFlag* cancel);

std::vector<PublishedCandidate> keep_single_characters(std::vector<PublishedCandidate> candidates);

// Lead items without native choice, raw score 0, flag byte 0.
std::vector<LeadItem> wrap_code_candidates(std::vector<PublishedCandidate> candidates);

}  // namespace tavn
