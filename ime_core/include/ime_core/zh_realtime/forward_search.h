// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward search: a beam search over the word graph, position by position, that turns the
// graph into whole-input sentences. Each position keeps six lanes (flag bit 0 x sentence class) of
// at most 32 hypotheses; the search runs once per realtime state and its sentences become the
// state's sentence candidates.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

inline constexpr std::size_t kLaneWidth = 32;
inline constexpr std::size_t kLaneCount = 6;

// A sentence the search ends with, written out whole.
struct LaneRecord {
  std::vector<std::uint64_t> path;  // arc indexes in input order
  std::string text;                 // converted display text
  PendingCodePoints pending;        // code points the conversion has not emitted yet
  std::optional<std::uint32_t> previous_word;
  std::optional<std::uint32_t> last_word;
  double raw_score = 0.0;
  double rank_score = 0.0;  // the raw score with the terminal terms
  bool single_character = true;
  std::uint8_t mode = 0;   // OR of the arcs' modes
  std::uint8_t flags = 0;  // OR of the arcs' flags, bits 0 to 3
};

using RecordId = std::uint32_t;
inline constexpr RecordId kNoRecord = 0xFFFFFFFF;

// One hypothesis inside a search. Its path is the chain of its parents, its text and pending code
// points are ranges of the store's arenas, so making one allocates nothing once the store is warm.
struct SearchRecord {
  RecordId parent = kNoRecord;
  std::uint32_t depth = 0;  // arcs on the path
  std::uint64_t arc = 0;    // the path's last arc; none at depth 0
  std::size_t text_begin = 0;
  std::uint32_t text_size = 0;
  std::uint32_t pending_size = 0;
  std::size_t pending_begin = 0;
  std::optional<std::uint32_t> previous_word;
  std::optional<std::uint32_t> last_word;
  double raw_score = 0.0;
  double rank_score = 0.0;  // the raw score until the record reaches the last position
  std::uint64_t text_hash = 0;  // fnv1a64 of the text; the store sets it
  bool single_character = true;
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
};

// The records of one search. Records are only appended and never change or move; the newest one
// can be taken back with everything it appended, which is how a hypothesis no lane admits leaves
// nothing.
class RecordStore {
 public:
  RecordStore();

  const SearchRecord& operator[](RecordId id) const { return chunks_[id >> kChunkBits][id & kChunkMask]; }
  std::size_t size() const { return size_; }

  std::string_view text(const SearchRecord& r) const {
    return std::string_view(text_).substr(r.text_begin, r.text_size);
  }
  std::span<const char32_t> pending(const SearchRecord& r) const {
    return std::span<const char32_t>(pending_).subspan(r.pending_begin, r.pending_size);
  }

  // The text arena's end: a new record's text starts here and runs to the end after appending.
  std::size_t text_end() const { return text_.size(); }
  // Appends a record's text (it may be one already in the arena).
  void append_text_of(const SearchRecord& r) { text_.append(text_, r.text_begin, r.text_size); }
  void append_text(std::string_view piece) { text_.append(piece); }
  // Appends code points held outside the store; answers where they begin.
  std::size_t append_pending(std::span<const char32_t> code_points);
  std::size_t pending_end() const { return pending_.size(); }
  // Takes back what was appended past these ends for a record that is not added after all.
  void take_back(std::size_t text_end, std::size_t pending_end);

  // Adds a record whose text and pending code points were the last appended.
  RecordId add(const SearchRecord& record);
  // The same for a record whose text is its parent's text with more bytes after it: the text
  // hash goes on from the parent's over the new bytes alone, and comes out as add makes it.
  RecordId add_extension(const SearchRecord& record);
  // Drops the newest record and the arena bytes past its text and pending ranges.
  void drop_last();
  // Copies a record of another store, its text and pending code points with it, under a parent
  // of this store and with its last arc renumbered.
  RecordId adopt(const RecordStore& from, RecordId id, RecordId parent, std::uint64_t arc);

  // The arcs of the record's path, in input order, into out.
  void path(RecordId id, std::vector<std::uint64_t>& out) const;
  // The path order of std::vector: element by element, a prefix first.
  bool path_before(RecordId a, RecordId b) const;
  // The record written out whole.
  LaneRecord written(RecordId id) const;

 private:
  // Records in chunks of a fixed size, so that growing copies none of them.
  static constexpr std::size_t kChunkBits = 10;
  static constexpr std::size_t kChunkMask = (std::size_t{1} << kChunkBits) - 1;

  RecordId push(const SearchRecord& record, std::uint64_t text_hash);

  std::vector<std::vector<SearchRecord>> chunks_;
  std::size_t size_ = 0;
  std::string text_;
  std::vector<char32_t> pending_;
};

// At most kLaneWidth records in hypothesis order; one slot more while an insertion settles. Beside
// each id, what most comparisons need without reading the record: the binary64 order key of its
// rank score and a hash of its flags, mode and text, which equivalent records share.
struct Lane {
  std::array<RecordId, kLaneWidth + 1> ids{};
  std::array<std::int64_t, kLaneWidth + 1> rank_keys{};
  std::array<std::uint64_t, kLaneWidth + 1> text_keys{};
  std::uint32_t size = 0;

  const RecordId* begin() const { return ids.data(); }
  const RecordId* end() const { return ids.data() + size; }
  bool empty() const { return size == 0; }
  RecordId back() const { return ids[size - 1]; }
};
using PositionLanes = std::array<Lane, kLaneCount>;

// The lane of a record with these mode and flags bytes.
constexpr std::size_t lane_of(std::uint8_t mode, std::uint8_t flags) {
  return (flags & 1u) * 3u + (mode == 1 ? 1u : mode == 3 ? 2u : 0u);
}

// A scored pair whose arc ends at the last position, held until every position is done and then
// offered to its lane; the sentence's mode and flags are the record's with the arc's.
struct EndingPair {
  double total = 0.0;
  RecordId record = 0;
  std::uint32_t arc = 0;
};
using EndingPairs = std::array<std::vector<EndingPair>, kLaneCount>;  // by lane

struct PositionBest {
  std::optional<std::uint32_t> last_word;
  double raw_score = 0.0;
};

struct ForwardResult {
  std::vector<LaneRecord> final_records;           // paths of two arcs or more, in hypothesis order
  std::vector<std::optional<double>> arc_best;     // per word-graph arc: the best total across it
  std::vector<std::optional<PositionBest>> position_best;  // per position 0..P; P stays empty
  std::uint64_t expanded = 0;                      // (record, arc) pairs scored
  std::uint64_t peak = 1;                          // most records gathered at one position
};

// Rank score descending (binary64 total order), class ascending, path ascending.
bool hypothesis_before(const RecordStore& store, RecordId a, RecordId b);

// Merges with an equivalent record (the better one stays), else inserts in order; a full lane
// drops whatever falls past its width. Answers whether the record went in.
bool lane_insert(const RecordStore& store, Lane& lane, RecordId record, bool at_end);

// The records of the last position's lanes with at least two arcs, lanes in number order; the
// lanes are left empty.
std::vector<RecordId> collect_lane_records(const RecordStore& store, PositionLanes& lanes);

void sort_lane_records(const RecordStore& store, std::vector<RecordId>& records);

// The search over the state's graph; the state's transition state gathers contexts, successor
// tables and counters. Fails with "cancelled", the non-finite domain error, the failures of the
// services it calls, or "invalid realtime word graph" for a state without a consistent graph.
Result<ForwardResult> forward_search(RealtimeState& state, const CancelFlag* cancel);

// Runs the search unless the state already holds its result, builds the sentence candidates and
// the realtime_forward trace line, then stores both. A failure stores nothing.
Result<void> run_forward_search(RealtimeState& state, const CancelFlag* cancel);

}  // namespace tavn
