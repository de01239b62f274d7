// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/forward_search.h"

#include <algorithm>
#include <cassert>

#include "ime_core/base/f64_order.h"
#include "ime_core/base/fnv1a.h"

namespace tavn {
namespace {

// Short lists sort by insertion, longer ones by introsort: distinct records of one search never
// tie (their paths differ), so the order is the same whichever sort makes it, and introsort needs
// no buffer.
constexpr std::size_t kInsertionSortLimit = 20;

// Records that stand for the same continuation: only the better of them is kept. At the last
// position nothing follows, so the words no longer matter. The bytes of the texts come last.
bool equivalent(const RecordStore& store, const SearchRecord& a, const SearchRecord& b, bool at_end) {
  if (a.flags != b.flags || a.mode != b.mode || a.text_size != b.text_size) return false;
  if (!at_end) {
    if (a.previous_word != b.previous_word || a.last_word != b.last_word ||
        a.single_character != b.single_character || a.pending_size != b.pending_size) {
      return false;
    }
    const auto pa = store.pending(a);
    if (!std::equal(pa.begin(), pa.end(), store.pending(b).begin())) return false;
  }
  return store.text(a) == store.text(b);
}

// What equivalent records share whether or not they are at the end.
std::uint64_t text_key_of(const SearchRecord& r) {
  return r.text_hash ^ (std::uint64_t{r.flags} << 8 | r.mode) * 0x9E3779B97F4A7C15ULL;
}

}  // namespace

std::size_t RecordStore::append_pending(std::span<const char32_t> code_points) {
  const std::size_t begin = pending_.size();
  pending_.insert(pending_.end(), code_points.begin(), code_points.end());
  return begin;
}

RecordStore::RecordStore() { text_.reserve(std::size_t{1} << 15); }

RecordId RecordStore::add(const SearchRecord& record) {
  const std::string_view bytes = text(record);
  return push(record, fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

RecordId RecordStore::add_extension(const SearchRecord& record) {
  const SearchRecord& parent = (*this)[record.parent];
  assert(text(record).substr(0, parent.text_size) == text(parent));
  const std::string_view more = text(record).substr(parent.text_size);
  return push(record, fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(more.data()), more.size()),
                              parent.text_hash));
}

RecordId RecordStore::push(const SearchRecord& record, std::uint64_t text_hash) {
  const auto id = static_cast<RecordId>(size_);
  const std::size_t chunk = size_ >> kChunkBits;
  if (chunk == chunks_.size()) chunks_.emplace_back().reserve(kChunkMask + 1);
  SearchRecord& added = chunks_[chunk].emplace_back(record);
  ++size_;
  added.text_hash = text_hash;
  return id;
}

void RecordStore::take_back(std::size_t text_end, std::size_t pending_end) {
  text_.resize(std::min(text_.size(), text_end));
  pending_.resize(std::min(pending_.size(), pending_end));
}

void RecordStore::drop_last() {
  std::vector<SearchRecord>& chunk = chunks_[(size_ - 1) >> kChunkBits];
  const SearchRecord& last = chunk.back();
  text_.resize(std::min(text_.size(), last.text_begin));
  pending_.resize(std::min(pending_.size(), last.pending_begin));
  chunk.pop_back();
  --size_;
}

RecordId RecordStore::adopt(const RecordStore& from, RecordId id, RecordId parent, std::uint64_t arc) {
  const SearchRecord& original = from[id];
  SearchRecord copy = original;
  copy.parent = parent;
  copy.arc = arc;
  copy.text_begin = text_.size();
  text_.append(from.text(original));
  const auto points = from.pending(original);
  copy.pending_begin = append_pending(points);
  return push(copy, original.text_hash);
}

void RecordStore::path(RecordId id, std::vector<std::uint64_t>& out) const {
  out.clear();
  for (const SearchRecord* r = &(*this)[id]; r->depth > 0; r = &(*this)[r->parent]) out.push_back(r->arc);
  std::reverse(out.begin(), out.end());
}

bool RecordStore::path_before(RecordId a, RecordId b) const {
  if (a == b) return false;
  const RecordStore& records = *this;
  const std::uint32_t depth_a = records[a].depth;
  const std::uint32_t depth_b = records[b].depth;
  // The prefixes of equal length, compared from the ends up: the topmost arcs that differ
  // decide. A shared record means the rest of the prefix is shared too.
  RecordId x = a;
  RecordId y = b;
  for (std::uint32_t d = depth_a; d > depth_b; --d) x = records[x].parent;
  for (std::uint32_t d = depth_b; d > depth_a; --d) y = records[y].parent;
  bool differ = false;
  std::uint64_t arc_x = 0;
  std::uint64_t arc_y = 0;
  while (x != y && records[x].depth > 0) {
    const SearchRecord& rx = records[x];
    const SearchRecord& ry = records[y];
    if (rx.arc != ry.arc) {
      differ = true;
      arc_x = rx.arc;
      arc_y = ry.arc;
    }
    x = rx.parent;
    y = ry.parent;
  }
  if (differ) return arc_x < arc_y;
  return depth_a < depth_b;
}

LaneRecord RecordStore::written(RecordId id) const {
  const SearchRecord& r = (*this)[id];
  LaneRecord out;
  path(id, out.path);
  out.text = text(r);
  const auto pending_points = pending(r);
  out.pending.assign(pending_points.begin(), pending_points.end());
  out.previous_word = r.previous_word;
  out.last_word = r.last_word;
  out.raw_score = r.raw_score;
  out.rank_score = r.rank_score;
  out.single_character = r.single_character;
  out.mode = r.mode;
  out.flags = r.flags;
  return out;
}

bool hypothesis_before(const RecordStore& store, RecordId a, RecordId b) {
  const SearchRecord& x = store[a];
  const SearchRecord& y = store[b];
  const std::int64_t ka = f64_total_order_key(x.rank_score);
  const std::int64_t kb = f64_total_order_key(y.rank_score);
  if (ka != kb) return ka > kb;
  const std::uint8_t ca = sentence_class_of_mode(x.mode);
  const std::uint8_t cb = sentence_class_of_mode(y.mode);
  if (ca != cb) return ca < cb;
  return store.path_before(a, b);
}

bool lane_insert(const RecordStore& store, Lane& lane, RecordId record, bool at_end) {
  const SearchRecord& r = store[record];
  const std::int64_t rank_key = f64_total_order_key(r.rank_score);
  const std::uint64_t text_key = text_key_of(r);
  RecordId* const ids = lane.ids.data();
  std::int64_t* const rank_keys = lane.rank_keys.data();
  std::uint64_t* const text_keys = lane.text_keys.data();
  // Records that differ in these keys are never equivalent; the records are read only on a match.
  for (std::uint32_t k = 0; k < lane.size; ++k) {
    if (text_keys[k] != text_key || !equivalent(store, store[ids[k]], r, at_end)) continue;
    if (!hypothesis_before(store, record, ids[k])) return false;
    std::copy(ids + k + 1, ids + lane.size, ids + k);
    std::copy(rank_keys + k + 1, rank_keys + lane.size, rank_keys + k);
    std::copy(text_keys + k + 1, text_keys + lane.size, text_keys + k);
    --lane.size;
    break;
  }
  // upper_bound in hypothesis order; equal rank keys fall back to the whole comparison.
  std::uint32_t lo = 0;
  std::uint32_t hi = lane.size;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const bool before =
        rank_key != rank_keys[mid] ? rank_key > rank_keys[mid] : hypothesis_before(store, record, ids[mid]);
    if (before) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  const std::uint32_t index = lo;
  if (index >= kLaneWidth) return false;
  std::copy_backward(ids + index, ids + lane.size, ids + lane.size + 1);
  std::copy_backward(rank_keys + index, rank_keys + lane.size, rank_keys + lane.size + 1);
  std::copy_backward(text_keys + index, text_keys + lane.size, text_keys + lane.size + 1);
  ids[index] = record;
  rank_keys[index] = rank_key;
  text_keys[index] = text_key;
  // A lane never holds more than its width: the one slot more only lets the last fall out.
  if (++lane.size > kLaneWidth) lane.size = kLaneWidth;
  return true;
}

std::vector<RecordId> collect_lane_records(const RecordStore& store, PositionLanes& lanes) {
  std::vector<RecordId> out;
  for (Lane& lane : lanes) {
    for (const RecordId id : lane) {
      if (store[id].depth >= 2) out.push_back(id);
    }
    lane.size = 0;
  }
  return out;
}

void sort_lane_records(const RecordStore& store, std::vector<RecordId>& records) {
  const auto before = [&](RecordId a, RecordId b) { return hypothesis_before(store, a, b); };
  if (records.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < records.size(); ++i) {
      const RecordId moving = records[i];
      std::size_t j = i;
      for (; j > 0 && before(moving, records[j - 1]); --j) records[j] = records[j - 1];
      records[j] = moving;
    }
    return;
  }
  std::sort(records.begin(), records.end(), before);
}

}  // namespace tavn
