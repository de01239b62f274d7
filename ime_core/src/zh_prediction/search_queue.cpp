#include <utility>

#include "ime_core/zh_prediction/prediction_search.h"

namespace tavn {

bool queue_orders_before(const QueueEntry& a, const QueueEntry& b) {
  const std::strong_ordering bound = compare_scaled(a.bound, b.bound);
  if (bound != 0) return bound > 0;
  if (a.serial != b.serial) return a.serial < b.serial;
  return a.character < b.character;
}

void queue_sift_up(std::vector<QueueEntry>& queue, std::size_t at) {
  while (at > 0) {
    const std::size_t parent = (at - 1) / 2;
    if (!queue_orders_before(queue[at], queue[parent])) return;
    std::swap(queue[at], queue[parent]);
    at = parent;
  }
}

void queue_push(std::vector<QueueEntry>& queue, const QueueEntry& entry) {
  queue.push_back(entry);
  queue_sift_up(queue, queue.size() - 1);
}

std::optional<QueueEntry> queue_pop(std::vector<QueueEntry>& queue) {
  if (queue.empty()) return std::nullopt;
  const QueueEntry top = queue.front();
  queue.front() = queue.back();
  queue.pop_back();
  if (queue.empty()) return top;
  // Down to a leaf along the better child (the right one on a tie), then back up.
  std::size_t at = 0;
  for (;;) {
    const std::size_t left = 2 * at + 1;
    if (left >= queue.size()) break;
    const std::size_t right = left + 1;
    std::size_t child = left;
    if (right < queue.size() && !queue_orders_before(queue[left], queue[right])) child = right;
    std::swap(queue[at], queue[child]);
    at = child;
  }
  queue_sift_up(queue, at);
  return top;
}

}  // namespace tavn
