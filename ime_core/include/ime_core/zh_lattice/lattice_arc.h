// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records of a Chinese lattice row: what kinds of syllable edges a path used, the chain of
// spelling segments it was read through, and the finished word arc that realtime decoding sorts
// and turns into its word graph.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/row_storage.h"

namespace tavn {

// The failure text of a lattice operation that saw its cancel flag set.
inline constexpr std::string_view kLatticeCancelled = "cancelled";

template <class T>
bool lattice_cancelled(const Result<T>& result) {
  return !result && result.error() == kLatticeCancelled;
}

inline std::unexpected<std::string> lattice_cancel() { return fail(std::string(kLatticeCancelled)); }

// Word ids with this bit name a reading word of the user layer or user model.
inline constexpr std::uint32_t kReadingWordBit = 0x80000000u;

// The translit key entry of an arc or completion read from none (a reading word).
inline constexpr std::uint32_t kNoKeyEntry = 0xFFFFFFFFu;

// A path holds at most this many syllables; an open tail adds one more end position.
inline constexpr std::size_t kMaxPathSyllables = 8;
using SyllableEnds = std::array<std::uint16_t, kMaxPathSyllables>;

// Class bits of a path.
inline constexpr std::uint8_t kClassPartial = 1;    // an edge completed from an incomplete key piece
inline constexpr std::uint8_t kClassInexact = 2;    // a longer syllable not typed as exact letters, or an open tail

// Sticky along a path: once set, set on every extension.
struct PathFlags {
  std::uint8_t nonplain = 0;   // an edge of kind 1, 2 or 3
  std::uint8_t kind2 = 0;      // an edge of kind 2
  std::uint8_t adjusted = 0;   // an edge with the partial or the corrected mark
  std::uint8_t corrected = 0;  // an edge with the corrected mark
  std::uint8_t cls = 0;        // kClass* bits
  friend bool operator==(const PathFlags&, const PathFlags&) = default;
};

// The segments of a path, shared between a path and all its extensions: each link adds one
// segment to the chain of its prefix. Links live in a SegmentLinks store while their row is
// built; null is the empty chain. The segments are held by the row's storage.
struct SegmentLink;
using SegmentChain = const SegmentLink*;
struct SegmentLink {
  const InputSegment* segment = nullptr;
  SegmentChain previous = nullptr;
  std::uint32_t count = 0;  // segments in the chain up to and including this one
};

// The links of one row's paths, in place until cleared, their storage reused by the next row:
// a row extends thousands of paths, and a shared node each would cost an allocation each.
class SegmentLinks {
 public:
  SegmentChain extend(SegmentChain chain, const InputSegment* segment);
  // Drops every link (chains into the store dangle from here on), keeping the storage.
  void clear();
  std::size_t size() const { return used_; }

 private:
  std::deque<SegmentLink> links_;
  std::size_t used_ = 0;  // links_[0, used_) are in use
};

// The chain's segments in path order, placed in the storage.
SegmentPieces segment_list(SegmentChain chain, RowStorage& storage);

struct LatticeArc {
  SyllableEnds ends{};  // end of each syllable of the path; the last used slot is `end`
  SegmentPieces segments;  // in the storage of the row that made the arc
  std::string_view text;   // the spelling the word was read as, in the same storage; null for none
  double score = 0.0;  // path score plus the reading prior of (word, text)
  std::uint32_t word = 0;
  std::uint16_t start = 0;
  std::uint16_t end = 0;
  PathFlags flags;  // cls is the arc's class
  std::uint8_t overflow = 0;  // kept beyond the first 12 arcs of its span
  std::uint8_t exact = 0;     // the path carries no penalty at all
};

// Copies into the storage the segment lists and spellings of the arcs that lie elsewhere (arcs a
// resumed row took from the last key's row), arcs that shared a list or a spelling sharing its copy.
void move_arcs_into(std::span<LatticeArc> arcs, RowStorage& storage);

// One row of a call: how many arcs it gave to each list, and how far its search read the parse.
// It read the edges and unfinished-tail prefixes of positions in [start, expanded]; the cross
// midpoints and key exactness up to the ends of the edges it followed, the furthest being reach;
// and the input length only to see that those ends lie below it.
struct RowExtent {
  std::uint16_t start = 0;
  std::uint16_t expanded = 0;
  std::uint16_t reach = 0;
  std::uint32_t arcs = 0;
  std::uint32_t initial_arcs = 0;
};

struct RowReplay;

struct LatticeRows {
  std::vector<LatticeArc> arcs;          // the kept arcs of every row, rows in position order
  std::vector<LatticeArc> initial_arcs;  // every arc of the row at position 0, unpruned
  std::vector<RowExtent> extents;        // one per row, in position order
  // One per row, null where its search cannot be resumed.
  std::vector<std::shared_ptr<const RowReplay>> replays;
  // One per row: what its arcs and replay point into.
  std::vector<std::shared_ptr<const RowStorage>> storage;
  std::size_t resumed = 0;  // rows whose search resumed the last key's
};

}  // namespace tavn
