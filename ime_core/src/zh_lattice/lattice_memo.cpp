// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_memo.h"

#include <algorithm>

#include "ime_core/pinyin/key_position.h"

namespace tavn {
namespace {

// The binary search needs virtual_nodes in ascending order.
bool is_cross_midpoint(const KeyParse& parse, std::size_t position) {
  return std::binary_search(parse.virtual_nodes.begin(), parse.virtual_nodes.end(), position);
}

// Edges are alike in everything but their index into their own parse's segment list.
bool same_edges_from(const KeyParse& a, const KeyParse& b, std::size_t position) {
  const std::span<const SyllableEdge> ea = a.edges_from(position);
  const std::span<const SyllableEdge> eb = b.edges_from(position);
  if (ea.size() != eb.size()) return false;
  for (std::size_t i = 0; i < ea.size(); ++i) {
    SyllableEdge x = ea[i];
    // Taking over the other edge's index makes the comparison below cover just the remaining
    // fields; the segments behind the two indexes are then compared by value.
    x.segment = eb[i].segment;
    if (x != eb[i]) return false;
    if (ea[i].segment >= a.segments.size() || eb[i].segment >= b.segments.size()) return false;
    if (a.segments[ea[i].segment] != b.segments[eb[i].segment]) return false;
  }
  return true;
}

}  // namespace

std::size_t first_open_tail_position(const SyllableInventory& inventory, const KeyParse& parse) {
  const std::size_t positions = parse.position_count();
  // The position count, one past the last position, stands for "no open tail".
  if (!parse.open_tail) return positions;
  for (std::size_t position = 0; position < positions; ++position) {
    if (!syllable_at_key_position(inventory, parse, position).empty()) return position;
  }
  return positions;
}

// Gives the first position where the parses differ, so everything below the result reads the same
// in both; a parse that merely grew gives the shorter position count if nothing else changed.
std::size_t rows_read_alike_below(const KeyParse& a, const KeyParse& b) {
  const std::size_t limit = std::min(a.position_count(), b.position_count());
  for (std::size_t position = 0; position < limit; ++position) {
    const bool midpoint = is_cross_midpoint(a, position);
    if (midpoint != is_cross_midpoint(b, position)) return position;
    // The midpoints below agree, so the position is the same key in both.
    const std::size_t key = count_u16_below(a.virtual_nodes, position);
    if (!midpoint && a.exact[key] != b.exact[key]) return position;
    if (!same_edges_from(a, b, position)) return position;
  }
  return limit;
}

std::vector<std::uint32_t> LatticeMemo::rows_for(const EngineHandle& handle, const KeyParse& parse, std::size_t tail,
                                                 std::span<const std::uint64_t> starts) const {
  // One answer per start, in the order asked; kNoRow marks a row that has to be built.
  std::vector<std::uint32_t> rows(starts.size(), kNoRow);
  if (!parse_ || handle.engine != engine_ || handle.user_model != user_model_ || handle.layer != layer_) return rows;
  const std::size_t alike = rows_read_alike_below(*parse_, parse);
  // Expanding a position can add tail arcs that run to the end of the input, so a row is reused
  // only if it expanded nothing at or past the earlier of the two tail positions.
  const std::size_t tails = std::min(tail_, tail);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // This relies on rows_ being in ascending order of start.
    const auto kept = std::lower_bound(rows_.begin(), rows_.end(), starts[i],
                                       [](const KeptRow& r, std::uint64_t start) { return r.extent.start < start; });
    if (kept == rows_.end()) continue;
    const RowExtent& extent = kept->extent;
    // reach itself must lie below alike, since the row may have read the parse there: with alike
    // 6, a reach of 5 is kept and a reach of 6 is not.
    if (extent.start != starts[i] || extent.reach >= alike || extent.expanded >= tails) continue;
    rows[i] = static_cast<std::uint32_t>(kept - rows_.begin());
  }
  return rows;
}

// Offers rows for partial reuse, indexed by start position. The results hold raw pointers to
// replays and storage owned by rows_, so they must not be used after a keep() that replaces those
// rows.
std::vector<RowResume> LatticeMemo::resumes(const EngineHandle& handle, const KeyParse& parse) const {
  std::vector<RowResume> resumes;
  if (!parse_ || handle.engine != engine_ || handle.user_model != user_model_ || handle.layer != layer_) return resumes;
  const std::size_t limit = rows_read_alike_below(*parse_, parse);
  resumes.resize(parse.position_count());
  for (const KeptRow& row : rows_) {
    const RowReplay* replay = row.replay.get();
    const std::uint16_t start = row.extent.start;
    if (replay == nullptr || start >= resumes.size()) continue;
    // The replay holds only states below its own bound, so the lower limit wins: 9 positions alike
    // and a bound of 6 give 6.
    const auto row_limit = static_cast<std::uint16_t>(std::min<std::size_t>(limit, replay->below));
    // The search begins at start itself, so a limit at or below it leaves nothing to replay.
    if (row_limit <= start) continue;
    resumes[start] = RowResume{replay, row.storage.get(), row.arcs, row.initial_arcs, row_limit};
  }
  return resumes;
}

// Handle, parse, tail and rows are replaced together, because rows_for() and resumes() judge the
// rows by the other values. The rows must arrive in ascending order of start. Row indexes handed
// out earlier no longer apply.
void LatticeMemo::keep(const EngineHandle& handle, const KeyParse& parse, std::size_t tail, std::vector<KeptRow> rows) {
  engine_ = handle.engine;
  user_model_ = handle.user_model;
  layer_ = handle.layer;
  parse_ = parse;
  tail_ = tail;
  rows_ = std::move(rows);
}

}  // namespace tavn
