#include <utility>

#include "ime_core/zh_prediction/prediction_search.h"

namespace tavn {

bool queue_orders_before(const QueueEntry& a, const QueueEntry& b) {
  const std::strong_ordering bound = compare_scaled(a.bound, b.bound);
  if (bound != 0) return bound > 0;
  if (a.serial != b.serial) return a.serial < b.serial;
  return a.character < b.character;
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
