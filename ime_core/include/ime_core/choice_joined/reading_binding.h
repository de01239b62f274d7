// SPDX-License-Identifier: Apache-2.0
#pragma once
// Tying one arc of a joined choice back to the committed key string: every syllable of the arc's
// reading must land, in order, on a syllable edge of the committed keys' parse that agrees with the
// arc's own input trace. Also resolving a frozen arc's word in the current lexicon or user layer.
// Nothing here changes the engine or the user layer.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/choice_joined/joined_key_map.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// (selection index, cross pair of that selection's traces) -> cross pair of the parse; no two
// keys share a value.
using CrossBindings = std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t>;

// One complete binding of an arc's reading to the parse.
struct BoundReading {
  std::array<std::uint16_t, 8> ends{};  // node where each syllable ends; unused slots 0
  SharedInputTraces segments;           // the parse segments bound, in syllable order
  std::shared_ptr<const std::string> reading;
  double score = 0.0;  // the reading prior of (word, reading) plus the penalty
  std::uint32_t word = 0;
  std::uint16_t start = 0;  // nodes where the binding began and ended
  std::uint16_t end = 0;
  bool special_seen = false;     // some edge was a transposition or a cross half
  bool cross_head_seen = false;  // some edge was a cross head
  bool variant_seen = false;     // some edge was abbreviated or a typo
  bool corrected_seen = false;   // some edge was a typo
  std::uint8_t inexact = 0;      // 1: an abbreviation; 2: keys not all exact letters, or an open last syllable
  bool narrow = false;
  bool exact = false;  // no penalty and no open last syllable
  CrossBindings cross_bindings;
};

inline constexpr char kNoCompleteBinding[] = "selected word has no complete source-to-reading binding";
inline constexpr char kFrozenSourceGone[] = "frozen choice lexical source or reading no longer exists";
inline constexpr char kJoinedRangeExceeded[] = "joined input exceeds native node range";

// Every best binding of the arc's reading that continues a partial binding at start_position
// with start_bindings, in binding order; empty when none exists. selection_offset is where the
// arc's selection starts in the joined keys, selection_index its place among the selections.
Result<std::vector<BoundReading>> bind_source_readings(const EngineHandle& view, const KeyParse& parse,
                                                       const SegmentText& arc, const std::vector<InputTrace>& trace,
                                                       std::uint64_t selection_offset, std::uint64_t selection_index,
                                                       std::uint64_t start_position, const CrossBindings& start_bindings,
                                                       const JoinedKeyMap& key_map);

// Whether the parse segment stands for the trace segment of that selection; may bind the trace's
// cross pair to the parse's.
bool trace_segment_matches(const InputSegment& parse_segment, const InputTrace& trace_segment,
                           std::uint64_t selection_offset, std::uint64_t selection_index, CrossBindings& bindings,
                           const JoinedKeyMap& key_map);

// The current id of the arc's word: the lexicon word of its text that still has its reading, or
// (for a user-layer arc) the user word of its text that still has it. The stored id is not used
// beyond its user-layer bit.
Result<std::uint32_t> frozen_choice_lookup(const EngineHandle& view, const SegmentText& arc);

// The rows that user-layer word ids (bit 31) number: the learned readings of the attached model,
// else of the view's layer, as the lattice reads them; null without either.
const UserWordTable* user_arc_words(const EngineHandle& view);

// Whether the transliteration table lists the lexicon word under the reading; never for a user
// word.
bool reading_admits_word(std::uint32_t word, std::string_view reading, const EngineHandle& view);

}  // namespace tavn
