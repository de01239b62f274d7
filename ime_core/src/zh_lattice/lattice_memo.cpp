#include "ime_core/zh_lattice/lattice_memo.h"

#include <algorithm>

#include "ime_core/pinyin/key_position.h"

namespace tavn {
namespace {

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
  if (!parse.open_tail) return positions;
  for (std::size_t position = 0; position < positions; ++position) {
    if (!syllable_at_key_position(inventory, parse, position).empty()) return position;
  }
  return positions;
}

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
  std::vector<std::uint32_t> rows(starts.size(), kNoRow);
  if (!parse_ || handle.engine != engine_ || handle.user_model != user_model_ || handle.layer != layer_) return rows;
  const std::size_t alike = rows_read_alike_below(*parse_, parse);
  const std::size_t tails = std::min(tail_, tail);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const auto kept = std::lower_bound(extents_.begin(), extents_.end(), starts[i],
                                       [](const RowExtent& e, std::uint64_t start) { return e.start < start; });
    if (kept == extents_.end() || kept->start != starts[i] || kept->reach >= alike || kept->expanded >= tails) continue;
    rows[i] = static_cast<std::uint32_t>(kept - extents_.begin());
  }
  return rows;
}

std::vector<RowResume> LatticeMemo::resumes(const EngineHandle& handle, const KeyParse& parse) const {
  std::vector<RowResume> resumes;
  if (!parse_ || handle.engine != engine_ || handle.user_model != user_model_ || handle.layer != layer_) return resumes;
  const std::size_t limit = rows_read_alike_below(*parse_, parse);
  resumes.resize(parse.position_count());
  for (std::uint32_t row = 0; row < extents_.size(); ++row) {
    const RowReplay* replay = replays_[row].get();
    const std::uint16_t start = extents_[row].start;
    if (replay == nullptr || start >= resumes.size()) continue;
    const auto row_limit = static_cast<std::uint16_t>(std::min<std::size_t>(limit, replay->below));
    if (row_limit <= start) continue;
    resumes[start] = RowResume{replay, arcs_of(row), initial_arcs_of(row), row_limit};
  }
  return resumes;
}

std::span<const LatticeArc> LatticeMemo::arcs_of(std::uint32_t row) const {
  return std::span(arcs_).subspan(arc_offsets_[row], extents_[row].arcs);
}

std::span<const LatticeArc> LatticeMemo::initial_arcs_of(std::uint32_t row) const {
  return std::span(initial_arcs_).subspan(initial_offsets_[row], extents_[row].initial_arcs);
}

void LatticeMemo::keep(const EngineHandle& handle, const KeyParse& parse, std::size_t tail,
                       std::vector<LatticeArc> arcs, std::vector<LatticeArc> initial_arcs,
                       std::vector<RowExtent> extents, std::vector<std::shared_ptr<const RowReplay>> replays) {
  engine_ = handle.engine;
  user_model_ = handle.user_model;
  layer_ = handle.layer;
  parse_ = parse;
  tail_ = tail;
  arcs_ = std::move(arcs);
  initial_arcs_ = std::move(initial_arcs);
  extents_ = std::move(extents);
  replays_ = std::move(replays);
  replays_.resize(extents_.size());
  arc_offsets_.resize(extents_.size());
  initial_offsets_.resize(extents_.size());
  std::size_t arc_at = 0;
  std::size_t initial_at = 0;
  for (std::size_t i = 0; i < extents_.size(); ++i) {
    arc_offsets_[i] = arc_at;
    initial_offsets_[i] = initial_at;
    arc_at += extents_[i].arcs;
    initial_at += extents_[i].initial_arcs;
  }
}

}  // namespace tavn
