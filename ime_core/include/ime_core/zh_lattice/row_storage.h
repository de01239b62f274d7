// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the arcs of one lattice row point at, held once for the row instead of counted per arc:
// the segments of the parses its paths read, the unfinished-tail segments it made, the segment
// lists of its arcs and the spellings of its arcs and replay. Arcs hold plain views into it; whoever holds a row's
// arcs (the kept row, the lattice, the word graph, the realtime state) holds its storage beside
// them, so copying or moving an arc touches no reference count.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/stable_runs.h"

namespace tavn {

// The segments of one path in path order, a view into the storage of the row that made it.
using SegmentPieces = std::span<const InputSegment* const>;

class RowStorage {
 public:
  // Keeps the segments of a parse the row's paths read.
  void hold(const SegmentList& segments);
  // Keeps a segment made for the row and answers where it stays.
  const InputSegment* hold(SharedSegment segment);
  // Keeps those of the other storage's parses that hold one of the segments read: a resumed row
  // takes the last search's paths and its arcs below the resume limit, none of which reads an
  // unfinished tail. Holding them all would keep every parse a composition's keys and the letters
  // tried ahead of them ever made.
  void hold_segments_of(const RowStorage& other, std::span<const InputSegment* const> read);

  // True when the segment is one the storage keeps.
  bool keeps(const InputSegment* segment) const;

  // Room for a list of n pieces that stays in place for the storage's life.
  std::span<const InputSegment*> place_pieces(std::size_t n) { return pieces_.append(n); }
  // True when the list lies in this storage.
  bool holds(SegmentPieces pieces) const { return pieces.empty() || pieces_.holds(pieces.data()); }
  // A copy of pieces held elsewhere.
  SegmentPieces copy(SegmentPieces pieces);

  // A copy of the spelling that stays in place for the storage's life; never null.
  std::string_view keep_text(std::string_view text) { return place_text(texts_, text); }
  // True when the spelling lies in this storage (an empty one always does).
  bool holds(std::string_view text) const { return text.empty() || texts_.holds(text.data()); }

 private:
  std::vector<SegmentList> parses_;
  std::vector<SharedSegment> made_;
  StableRuns<const InputSegment*> pieces_;
  StableRuns<char> texts_;
};

// The storages of the rows whose arcs a lattice, word graph or realtime state holds.
using RowStorages = std::vector<std::shared_ptr<const RowStorage>>;

}  // namespace tavn
