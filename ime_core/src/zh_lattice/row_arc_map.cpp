#include "ime_core/zh_lattice/row_arc_map.h"

#include <algorithm>
#include <compare>

namespace tavn {

RowArcMap::Span& RowArcMap::span(std::uint16_t start, std::uint16_t end) {
  if (Span* found = find_span(start, end)) return *found;
  Span& created = spans_.emplace_back();
  created.start = start;
  created.end = end;
  return created;
}

RowArcMap::Span* RowArcMap::find_span(std::uint16_t start, std::uint16_t end) {
  auto found = std::find_if(spans_.begin(), spans_.end(),
                            [&](const Span& s) { return s.start == start && s.end == end; });
  return found == spans_.end() ? nullptr : &*found;
}

ArcMerge compare_arc_reading(const LatticeSources& sources, std::uint32_t word, const ArcDraft& stored,
                             std::string_view text, double score) {
  double candidate = score;
  double held = stored.score;
  if (stored.text && *stored.text != text) {
    candidate = score + sources.prior(word, text);
    held = stored.score + sources.prior(word, *stored.text);
  }
  if (candidate > held) return ArcMerge::replace;
  return std::strong_order(candidate, held) == 0 ? ArcMerge::tie : ArcMerge::keep;
}

}  // namespace tavn
