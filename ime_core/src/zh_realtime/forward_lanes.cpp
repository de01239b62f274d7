#include "ime_core/zh_realtime/forward_search.h"

#include <algorithm>

#include "ime_core/base/f64_order.h"

namespace tavn {
namespace {

// Short lists sort by insertion, longer ones by a stable merge.
constexpr std::size_t kInsertionSortLimit = 20;

// Records that stand for the same continuation: only the better of them is kept. At the last
// position nothing follows, so the words no longer matter.
bool equivalent(const LaneRecord& a, const LaneRecord& b, bool at_end) {
  if (a.flags != b.flags || a.mode != b.mode) return false;
  if (!at_end && (a.previous_word != b.previous_word || a.last_word != b.last_word ||
                  a.single_character != b.single_character || a.pending != b.pending)) {
    return false;
  }
  return a.text == b.text;
}

bool ref_before(const LaneRecordRef& a, const LaneRecordRef& b) { return hypothesis_before(*a, *b); }

}  // namespace

bool hypothesis_before(const LaneRecord& a, const LaneRecord& b) {
  const std::int64_t ka = f64_total_order_key(a.rank_score);
  const std::int64_t kb = f64_total_order_key(b.rank_score);
  if (ka != kb) return ka > kb;
  const std::uint8_t ca = sentence_class_of_mode(a.mode);
  const std::uint8_t cb = sentence_class_of_mode(b.mode);
  if (ca != cb) return ca < cb;
  return a.path < b.path;
}

void lane_insert(Lane& lane, LaneRecordRef record, bool at_end) {
  const auto same = std::find_if(lane.begin(), lane.end(),
                                 [&](const LaneRecordRef& held) { return equivalent(*held, *record, at_end); });
  if (same != lane.end()) {
    if (!hypothesis_before(*record, **same)) return;
    lane.erase(same);
  }
  // One allocation per lane: it never holds more than one record past its width.
  if (lane.capacity() == 0) lane.reserve(kLaneWidth + 1);
  const auto at = std::upper_bound(lane.begin(), lane.end(), record, ref_before);
  if (static_cast<std::size_t>(at - lane.begin()) >= kLaneWidth) return;
  lane.insert(at, std::move(record));
  if (lane.size() > kLaneWidth) lane.pop_back();
}

std::vector<LaneRecordRef> collect_lane_records(PositionLanes& lanes) {
  std::vector<LaneRecordRef> out;
  for (Lane& lane : lanes) {
    for (LaneRecordRef& record : lane) {
      if (record->path.size() >= 2) out.push_back(std::move(record));
    }
    Lane().swap(lane);
  }
  return out;
}

void sort_lane_records(std::vector<LaneRecordRef>& records) {
  if (records.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < records.size(); ++i) {
      LaneRecordRef moving = std::move(records[i]);
      std::size_t j = i;
      for (; j > 0 && hypothesis_before(*moving, *records[j - 1]); --j) records[j] = std::move(records[j - 1]);
      records[j] = std::move(moving);
    }
    return;
  }
  std::stable_sort(records.begin(), records.end(), ref_before);
}

}  // namespace tavn
