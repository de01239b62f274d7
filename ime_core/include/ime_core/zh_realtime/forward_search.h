#pragma once
// The forward search: a beam search over the word graph, position by position, that turns the
// graph into whole-input sentences. Each position keeps six lanes (flag bit 0 x sentence class) of
// at most 32 hypotheses; the search runs once per realtime state and its sentences become the
// state's sentence candidates.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

inline constexpr std::size_t kLaneWidth = 32;
inline constexpr std::size_t kLaneCount = 6;

// One hypothesis; never changed once made, shared between lanes and the result.
struct LaneRecord {
  std::vector<std::uint64_t> path;  // arc indexes in input order
  std::string text;                 // converted display text emitted so far
  PendingCodePoints pending;        // code points the conversion has not emitted yet
  std::optional<std::uint32_t> previous_word;
  std::optional<std::uint32_t> last_word;
  double raw_score = 0.0;
  double rank_score = 0.0;  // the raw score until the record reaches the last position
  bool single_character = true;
  std::uint8_t mode = 0;   // OR of the arcs' modes
  std::uint8_t flags = 0;  // OR of the arcs' flags, bits 0 to 3
};

using LaneRecordRef = std::shared_ptr<const LaneRecord>;
using Lane = std::vector<LaneRecordRef>;  // at most kLaneWidth, in hypothesis order
using PositionLanes = std::array<Lane, kLaneCount>;

// The lane of a record with these mode and flags bytes.
constexpr std::size_t lane_of(std::uint8_t mode, std::uint8_t flags) {
  return (flags & 1u) * 3u + (mode == 1 ? 1u : mode == 3 ? 2u : 0u);
}

struct PositionBest {
  std::optional<std::uint32_t> last_word;
  double raw_score = 0.0;
};

struct ForwardResult {
  std::vector<LaneRecordRef> final_records;        // paths of two arcs or more, in hypothesis order
  std::vector<std::optional<double>> arc_best;     // per word-graph arc: the best total across it
  std::vector<std::optional<PositionBest>> position_best;  // per position 0..P; P stays empty
  std::uint64_t expanded = 0;                      // (record, arc) pairs scored
  std::uint64_t peak = 1;                          // most records gathered at one position
};

// Rank score descending (binary64 total order), class ascending, path ascending.
bool hypothesis_before(const LaneRecord& a, const LaneRecord& b);

// Merges with an equivalent record (the better one stays), else inserts in order; a full lane
// drops whatever falls past its width.
void lane_insert(Lane& lane, LaneRecordRef record, bool at_end);

// The records of the last position's lanes with at least two arcs, lanes in number order.
std::vector<LaneRecordRef> collect_lane_records(PositionLanes& lanes);

void sort_lane_records(std::vector<LaneRecordRef>& records);

// The search over the state's graph; the state's transition state gathers contexts, successor
// tables and counters. Fails with "cancelled", the non-finite domain error, the failures of the
// services it calls, or "invalid realtime word graph" for a state without a consistent graph.
Result<ForwardResult> forward_search(RealtimeState& state, const CancelFlag* cancel);

// Runs the search unless the state already holds its result, builds the sentence candidates and
// the realtime_forward trace line, then stores both. A failure stores nothing.
Result<void> run_forward_search(RealtimeState& state, const CancelFlag* cancel);

}  // namespace tavn
