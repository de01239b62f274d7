// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/syllable_lattice.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/ordered_chunks/ordered_chunks.h"
#include "ime_core/zh_lattice/kept_row.h"
#include "ime_core/zh_lattice/lattice_rows.h"

namespace tavn {

namespace {

// The rows of the query in start order, each taken whole from the memo or from the rows built
// for this key.
std::vector<KeptRow> rows_in_start_order(std::span<const std::uint32_t> kept, LatticeMemo* memo,
                                         std::vector<KeptRow>& built) {
  std::vector<KeptRow> rows;
  rows.reserve(kept.size());
  std::size_t in_built = 0;  // built rows taken
  for (const std::uint32_t row : kept) {
    // Relies on built holding one row for each kNoRow entry, in the same order as those entries.
    rows.push_back(row != LatticeMemo::kNoRow ? memo->take(row) : std::move(built[in_built++]));
  }
  return rows;
}

// The lattice of the rows: span rows by (start, end, word), as the rows come in start order and
// each row's order sorts the rest. The arcs are copied when the rows are kept, else moved.
Lattice lattice_of(std::vector<KeptRow>& rows, bool copy) {
  Lattice lattice;
  std::size_t span_count = 0;
  std::size_t first_count = 0;
  for (const KeptRow& row : rows) {
    span_count += row.arcs.size();
    first_count += row.initial_arcs.size();
  }
  lattice.span_rows.reserve(span_count);
  lattice.first_word_rows.reserve(first_count);
  lattice.storage.reserve(rows.size());
  for (KeptRow& row : rows) {
    // Held beside the arcs: a kept row's storage is shared with the memo, a spent row's moves.
    lattice.storage.push_back(copy ? row.storage : std::move(row.storage));
    if (copy) {
      // span_order lists indexes into arcs, so the arcs are read in sorted order without being
      // reordered in the row.
      for (const std::uint32_t i : row.span_order) lattice.span_rows.push_back(row.arcs[i]);
      lattice.first_word_rows.insert(lattice.first_word_rows.end(), row.initial_arcs.begin(), row.initial_arcs.end());
    } else {
      // Moving empties the arc, so span_order must name an index no more than once.
      for (const std::uint32_t i : row.span_order) lattice.span_rows.push_back(std::move(row.arcs[i]));
      std::move(row.initial_arcs.begin(), row.initial_arcs.end(), std::back_inserter(lattice.first_word_rows));
    }
  }
  return lattice;
}

}  // namespace

// The binary search needs the separator positions in ascending order.
bool is_separator_position(const KeyParse& parse, std::size_t position) {
  const auto separators = parse.separator_positions();
  return std::binary_search(separators.begin(), separators.end(), position);
}

// Compares field by field and stops at the first difference, so start and end decide before word,
// text and score. Rows that tie on every field listed here compare equal.
std::strong_ordering row_order(const LatticeRow& a, const LatticeRow& b) {
  if (auto c = a.start <=> b.start; c != 0) return c;
  if (auto c = a.end <=> b.end; c != 0) return c;
  if (auto c = a.word <=> b.word; c != 0) return c;
  if (auto c = a.text.compare(b.text); c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  // A plain comparison of doubles leaves NaN unordered; strong_order ranks it too, and puts -0.0
  // before 0.0, so sorting stays well defined.
  if (auto c = std::strong_order(a.score, b.score); c != 0) return c;
  if (auto c = row_mode(a) <=> row_mode(b); c != 0) return c;
  if (auto c = packed_row_flags(a) <=> packed_row_flags(b); c != 0) return c;
  // Only zero against nonzero counts here; two different nonzero values tie.
  if (auto c = (a.exact != 0) <=> (b.exact != 0); c != 0) return c;
  if (auto c = row_narrow(a) <=> row_narrow(b); c != 0) return c;
  return a.ends <=> b.ends;
}

// Keeps the plain edges that lie on some path from 0 to the last position. One pass each way is
// enough because edges are sorted by start and lead forward. With four positions and edges 0-2,
// 2-3 and 2-4, the forward pass marks 2, 3 and 4, the backward pass marks 2 and 0, and 2-3 is
// dropped because 3 leads nowhere.
PruneOutcome prune_to_complete_paths(KeyParse& parse, const CancelFlag* cancel) {
  const std::size_t positions = parse.position_count();
  // One more than the position count, since the end of the input is a node as well.
  std::vector<std::uint8_t> forward(positions + 1, 0);
  std::vector<std::uint8_t> backward(positions + 1, 0);
  forward[0] = 1;
  backward[positions] = 1;
  // An edge past the position count reaches nothing.
  const auto inside = [&](const SyllableEdge& e) { return e.start <= positions && e.end <= positions; };
  for (const SyllableEdge& edge : parse.edges) {
    if (is_cancelled(cancel)) return PruneOutcome::cancelled;
    if (edge.plain() && inside(edge) && forward[edge.start]) forward[edge.end] = 1;
  }
  // Nothing in the parse has been changed yet, so on this outcome the caller still has all its
  // edges.
  if (!forward[positions]) return PruneOutcome::no_complete_path;
  // Reverse order visits the edges leaving a node before those entering it, so the backward mark
  // of an edge's end is settled when it is read.
  for (auto edge = parse.edges.rbegin(); edge != parse.edges.rend(); ++edge) {
    if (is_cancelled(cancel)) return PruneOutcome::cancelled;
    if (edge->plain() && inside(*edge) && backward[edge->end]) backward[edge->start] = 1;
  }
  std::erase_if(parse.edges, [&](const SyllableEdge& e) {
    return !(e.plain() && inside(e) && forward[e.start] && backward[e.end]);
  });
  std::size_t next = 0;
  // The erase shifted the edges, so each node's half-open range is rebuilt with one cursor over
  // the sorted list. For kept edges 0-2 and 2-4, node 0 gets [0, 1), node 1 the empty range [1, 1)
  // and node 2 gets [1, 2).
  for (std::size_t i = 0; i < parse.node_edges.size(); ++i) {
    if (is_cancelled(cancel)) return PruneOutcome::cancelled;
    while (next < parse.edges.size() && parse.edges[next].start < i) ++next;
    const std::size_t first = next;
    while (next < parse.edges.size() && parse.edges[next].start == i) ++next;
    parse.node_edges[i] = EdgeRange{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(next)};
  }
  parse.open_tail.reset();
  return PruneOutcome::pruned;
}

// Returns the positions where a row can begin: 0 and every edge end before the end of the input,
// ascending and without duplicates. Edges 0-1, 0-2 and 2-4 over four positions give 0, 1 and 2. An
// empty input gives no starts.
Result<std::vector<std::uint64_t>> lattice_start_positions(const KeyParse& parse, const CancelFlag* cancel) {
  const std::size_t positions = parse.position_count();
  std::vector<std::uint64_t> starts;
  if (positions == 0) return starts;
  starts.push_back(0);
  for (const SyllableEdge& edge : parse.edges) {
    if (is_cancelled(cancel)) return lattice_cancel();
    if (edge.end < positions) starts.push_back(edge.end);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

Result<Lattice> build_lattice_parallel(const EngineHandle& engine, const KeyParse& parse, ChineseInputLayout layout,
                                       const CancelFlag* cancel, LatticeMemoUse memo) {
  return build_lattice_on_workers(engine, parse, layout, cancel, ordered_chunk_workers(), memo);
}

// Splits the starts into rows the memo already has and fresh ones to build, then merges both in
// start order into one lattice. A failure or cancel while building returns before the memo is
// given any rows.
Result<Lattice> build_lattice_on_workers(const EngineHandle& engine, const KeyParse& parse, ChineseInputLayout layout,
                                         const CancelFlag* cancel, std::size_t workers, LatticeMemoUse use) {
  if (is_cancelled(cancel)) return lattice_cancel();
  auto starts = lattice_start_positions(parse, cancel);
  if (!starts) return fail(std::move(starts.error()));
  Lattice lattice;
  if (starts->empty()) return lattice;
  const SyllableInventory* inventory =
      engine.engine && engine.engine->chinese ? engine.engine->chinese->inventory.get() : nullptr;
  // The open tail position is worked out from the inventory, so without one the memo is neither
  // read nor written.
  LatticeMemo* memo = inventory != nullptr ? use.memo : nullptr;
  const std::size_t tail = memo != nullptr ? first_open_tail_position(*inventory, parse) : 0;
  // Runs parallel to starts: a memo row for each, or kNoRow where it must be built. With reading
  // off every row is built anew, but the result is still kept in the memo below.
  const std::vector<std::uint32_t> kept = memo != nullptr && use.read
                                              ? memo->rows_for(engine, parse, tail, *starts)
                                              : std::vector<std::uint32_t>(starts->size(), LatticeMemo::kNoRow);
  std::vector<std::uint64_t> fresh;
  fresh.reserve(starts->size());
  for (std::size_t i = 0; i < starts->size(); ++i) {
    // Starts are ascending, so fresh is too; the later merge counts on that order.
    if (kept[i] == LatticeMemo::kNoRow) fresh.push_back((*starts)[i]);
  }

  const std::vector<RowResume> resumes =
      memo != nullptr && use.read ? memo->resumes(engine, parse) : std::vector<RowResume>();
  LatticeQuery query(engine, parse, cancel, static_cast<std::uint32_t>(layout));
  query.resume = resumes;
  // Typing mostly changes the reads from the unfinished syllable on, so no further is kept.
  query.replay_below = memo != nullptr ? static_cast<std::uint16_t>(tail) : 0;
  auto built_rows = build_kept_rows(query, fresh, lattice_row_workers(layout, fresh.size(), workers));
  if (!built_rows) return fail(std::move(built_rows.error()));
  const std::size_t resumed = built_rows->resumed;
  std::vector<KeptRow> rows = rows_in_start_order(kept, memo, built_rows->rows);
  // With a memo the arcs are copied, because the same rows are handed to it next; without one they
  // can be moved out.
  lattice = lattice_of(rows, memo != nullptr);
  if (memo != nullptr) {
    memo->keep(engine, parse, tail, std::move(rows));
    memo->count_taken(starts->size() - fresh.size());
    memo->count_resumed(resumed);
  }
  return lattice;
}

// Finds the furthest position reachable from 0 through the rows, in one pass that relies on rows
// coming in start order. A separator position can be passed through but is not itself an answer.
// With four positions, a separator at 3 and rows 0-2, 2-3 and 2-5, the result is 2: 3 is reached
// but not accepted, and 5 is out of range.
AcceptedPosition longest_accepted_position(std::span<const LatticeRow> span_rows, const KeyParse& parse,
                                           const CancelFlag* cancel) {
  const std::size_t positions = parse.position_count();
  std::vector<std::uint8_t> reach(positions + 1, 0);
  reach[0] = 1;
  std::size_t best = 0;
  for (const LatticeRow& row : span_rows) {
    // The first member tells a cancel apart from a finished search that reached nothing, as both
    // give position 0.
    if (is_cancelled(cancel)) return AcceptedPosition{true, 0};
    if (row.end > positions || !reach[row.start]) continue;
    reach[row.end] = 1;
    if (row.end > best && !is_separator_position(parse, row.end)) best = row.end;
  }
  return AcceptedPosition{false, best};
}

}  // namespace tavn
