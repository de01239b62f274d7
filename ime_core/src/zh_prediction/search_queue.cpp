// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "ime_core/zh_prediction/prediction_search.h"

namespace tavn {

namespace {

// A bound as two integers that order as compare_scaled orders bounds: zero below everything, then
// by exponent, then by significand, whose bits order as its values do (it is never negative).
struct BoundKey {
  std::int64_t exponent;
  std::uint64_t significand;
};

BoundKey key_of(ScaledNumber x) {
  const bool zero = x.is_zero();
  return {zero ? std::numeric_limits<std::int64_t>::min() : x.exponent,
          zero ? 0 : std::bit_cast<std::uint64_t>(x.significand)};
}

}  // namespace

// Without a branch: which of two children a pop moves up is a coin toss to any predictor.
bool queue_orders_before(const QueueEntry& a, const QueueEntry& b) {
  const BoundKey x = key_of(a.bound);
  const BoundKey y = key_of(b.bound);
  const bool tie_after_serial = (a.serial == b.serial) & (a.character < b.character);
  const bool tie_after_bound = (a.serial < b.serial) | tie_after_serial;
  const bool same_exponent = x.exponent == y.exponent;
  const bool by_significand = (x.significand > y.significand) | ((x.significand == y.significand) & tie_after_bound);
  return (x.exponent > y.exponent) | (same_exponent & by_significand);
}

// The sifts move a hole and write the moving entry once where it stops: the same places as
// swapping it step by step, as no comparison reads the hole.
namespace {

// Up from the hole at `at` while `entry` orders strictly before the parent; returns where it stops.
std::size_t hole_up(std::vector<QueueEntry>& queue, std::size_t at, const QueueEntry& entry) {
  while (at > 0) {
    const std::size_t parent = (at - 1) / 2;
    if (!queue_orders_before(entry, queue[parent])) break;
    queue[at] = queue[parent];
    at = parent;
  }
  return at;
}

}  // namespace

void queue_sift_up(std::vector<QueueEntry>& queue, std::size_t at) {
  const QueueEntry entry = queue[at];
  const std::size_t stop = hole_up(queue, at, entry);
  if (stop != at) queue[stop] = entry;
}

void queue_push(std::vector<QueueEntry>& queue, const QueueEntry& entry) {
  queue.push_back(entry);
  queue_sift_up(queue, queue.size() - 1);
}

std::optional<QueueEntry> queue_pop(std::vector<QueueEntry>& queue) {
  if (queue.empty()) return std::nullopt;
  const QueueEntry top = queue.front();
  const QueueEntry last = queue.back();
  queue.pop_back();
  if (queue.empty()) return top;
  // The last entry goes down to a leaf along the better child (the right one on a tie), then back up.
  std::size_t at = 0;
  for (;;) {
    const std::size_t left = 2 * at + 1;
    if (left >= queue.size()) break;
    // The next step reads one pair of the four grandchildren, which lie side by side.
    if (const std::size_t grandchild = 2 * left + 1; grandchild < queue.size()) {
      const auto* first = reinterpret_cast<const char*>(queue.data() + grandchild);
      const auto* last = reinterpret_cast<const char*>(queue.data() + std::min(grandchild + 3, queue.size() - 1));
      for (const char* line = first; line <= last; line += 64) __builtin_prefetch(line);
    }
    const std::size_t right = left + 1;
    std::size_t child = left;
    if (right < queue.size() && !queue_orders_before(queue[left], queue[right])) child = right;
    queue[at] = queue[child];
    at = child;
  }
  queue[hole_up(queue, at, last)] = last;
  return top;
}

}  // namespace tavn
