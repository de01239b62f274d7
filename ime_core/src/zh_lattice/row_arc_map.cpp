// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_arc_map.h"

#include <algorithm>
#include <compare>

namespace tavn {

namespace {

// Keeps the draft arcs of a row in one hash table per span and decides which reading of an arc
// wins. Table entries stay in insertion order, while the slots hold entry index plus one, with 0
// for empty, and collisions move on to the next slot. The hash folds high bits down because the
// mask, a power of two minus one, keeps only low bits. Spans beyond live_ are already emptied and
// wait for reuse.
std::size_t slot_of(std::uint64_t key, std::size_t mask) {
  key ^= key >> 29;
  key *= 0xbf58476d1ce4e5b9ULL;
  key ^= key >> 32;
  return static_cast<std::size_t>(key) & mask;
}

}  // namespace

ArcDraft& ArcTable::find_or_add(std::uint64_t key) {
  // Grows before the table is more than half full, so a probe always meets an empty slot and ends.
  // With 16 slots, the ninth entry causes growth to 32.
  if ((entries_.size() + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    const std::uint32_t held = slots_[i];
    if (held == 0) {
      entries_.emplace_back(key, ArcDraft{});
      slots_[i] = static_cast<std::uint32_t>(entries_.size());
      return entries_.back().second;
    }
    if (entries_[held - 1].first == key) return entries_[held - 1].second;
  }
}

void ArcTable::clear() {
  entries_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

void ArcTable::rehash(std::size_t slot_count) {
  slots_.assign(slot_count, 0);
  if (slot_count == 0) return;
  const std::size_t mask = slot_count - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = slot_of(entries_[e].first, mask);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(e + 1);
  }
}

RowArcMap::Span& RowArcMap::span(std::uint16_t start, std::uint16_t end) {
  if (Span* found = find_span(start, end)) return *found;
  // A reused span needs only new positions, since clear() has emptied its arcs.
  Span& created = live_ < spans_.size() ? spans_[live_] : spans_.emplace_back();
  ++live_;
  created.start = start;
  created.end = end;
  return created;
}

RowArcMap::Span* RowArcMap::find_span(std::uint16_t start, std::uint16_t end) {
  const auto live = spans_.begin() + static_cast<std::ptrdiff_t>(live_);
  auto found = std::find_if(spans_.begin(), live, [&](const Span& s) { return s.start == start && s.end == end; });
  return found == live ? nullptr : &*found;
}

void RowArcMap::clear() {
  for (std::size_t i = 0; i < live_; ++i) spans_[i].arcs.clear();
  live_ = 0;
}

ArcMerge compare_arc_reading(const ArcDraft& stored, std::string_view text, double prior, double score) {
  double candidate = score;
  double held = stored.score;
  // Different spellings are compared with their priors. A stored -3 with prior -1 totals -4 and
  // loses to a candidate of -3.5 with prior -0.2, totalling -3.7. For the same spelling, or a
  // draft without one, the scores alone decide.
  if (stored.text.data() != nullptr && stored.text != text) {
    candidate = score + prior;
    held = stored.score + stored.prior;
  }
  if (candidate > held) return ArcMerge::replace;
  return std::strong_order(candidate, held) == 0 ? ArcMerge::tie : ArcMerge::keep;
}

bool search_reading_replaces(const ArcDraft& stored, std::string_view text, double prior, double score,
                             std::uint8_t kind2) {
  switch (compare_arc_reading(stored, text, prior, score)) {
    case ArcMerge::replace:
      return true;
    case ArcMerge::tie:
      return kind2 == 1 && stored.flags.kind2 != 1;
    case ArcMerge::keep:
      break;
  }
  return false;
}

}  // namespace tavn
