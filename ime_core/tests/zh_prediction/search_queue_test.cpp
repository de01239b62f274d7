// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ime_core/zh_prediction/prediction_search.h"

namespace tavn {
namespace {

QueueEntry entry(QueueEntryKind kind, std::uint64_t index, ScaledNumber bound, std::uint64_t serial,
                 std::uint32_t ch) {
  return {kind, index, bound, serial, ch};
}

std::vector<QueueEntry> drain(std::vector<QueueEntry> pushes) {
  std::vector<QueueEntry> queue;
  for (const QueueEntry& e : pushes) queue_push(queue, e);
  std::vector<QueueEntry> out;
  while (auto top = queue_pop(queue)) out.push_back(*top);
  return out;
}

constexpr ScaledNumber kHalf{1.0, -1};
constexpr ScaledNumber kOne{1.0, 0};
constexpr ScaledNumber kMore{1.5, 0};

TEST(SearchQueue, GreaterBoundThenSmallerSerialThenSmallerCharacter) {
  const QueueEntry zero = entry(QueueEntryKind::Node, 9, ScaledNumber::zero(), 1, 1);
  const QueueEntry half = entry(QueueEntryKind::Node, 8, kHalf, 9, 9);
  const QueueEntry one_late = entry(QueueEntryKind::Bundle, 7, kOne, 5, 1);
  const QueueEntry one_early_big = entry(QueueEntryKind::Node, 6, kOne, 2, 0x4E2D);
  const QueueEntry one_early_small = entry(QueueEntryKind::Bundle, 5, kOne, 2, 0x4E00);
  const QueueEntry root = entry(QueueEntryKind::Root, 0, kMore, 0, 0);
  EXPECT_EQ(drain({zero, half, one_late, one_early_big, one_early_small, root}),
            (std::vector<QueueEntry>{root, one_early_small, one_early_big, one_late, half, zero}));
  EXPECT_EQ(drain({root, one_early_big, zero, one_late, half, one_early_small}),
            (std::vector<QueueEntry>{root, one_early_small, one_early_big, one_late, half, zero}));
}

// The order at the edges of the bound's range: zero below every non-zero bound, even one at the
// lowest exponent; exponents before significands; ties passed on to the serial, then the character.
TEST(SearchQueue, OrdersBoundsAtTheEdgesOfTheirRange) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    ScaledNumber a;
    std::uint64_t a_serial;
    ScaledNumber b;
    std::uint64_t b_serial;
    bool a_first;
  };
  const Case cases[] = {
      {"non-zero at the lowest exponent over zero", {1.0, kLowest}, 9, ScaledNumber::zero(), 1, true},
      {"zero under non-zero", ScaledNumber::zero(), 1, {1.0, kLowest}, 9, false},
      {"two zeros: the serial", ScaledNumber::zero(), 1, ScaledNumber::zero(), 2, true},
      {"negative zero is zero", {-0.0, 5}, 1, ScaledNumber::zero(), 2, true},
      {"exponent over significand", {1.0, 1}, 9, {1.99, 0}, 1, true},
      {"negative exponents", {1.0, -7}, 9, {1.99, -8}, 1, true},
      {"the highest exponent", {1.0, kHighest}, 9, {1.99, kHighest - 1}, 1, true},
      {"significand within an exponent", {1.5, -3}, 9, {1.25, -3}, 1, true},
      {"the smallest significand step", {std::nextafter(1.0, 2.0), 0}, 9, {1.0, 0}, 1, true},
      {"equal bounds: the smaller serial", {1.25, 4}, 2, {1.25, 4}, 3, true},
      {"equal bounds: the larger serial after", {1.25, 4}, 3, {1.25, 4}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QueueEntry a = entry(QueueEntryKind::Node, 1, c.a, c.a_serial, 0x4E00);
    const QueueEntry b = entry(QueueEntryKind::Node, 2, c.b, c.b_serial, 0x4E00);
    EXPECT_EQ(queue_orders_before(a, b), c.a_first);
    EXPECT_EQ(queue_orders_before(b, a), !c.a_first);
  }
  const QueueEntry small = entry(QueueEntryKind::Node, 1, kOne, 4, 0x4E00);
  const QueueEntry big = entry(QueueEntryKind::Bundle, 2, kOne, 4, 0x4E2D);
  EXPECT_TRUE(queue_orders_before(small, big));
  EXPECT_FALSE(queue_orders_before(big, small));
  EXPECT_FALSE(queue_orders_before(small, small));
}

// Entries equal on all three keys (a node k and the bundle of serial k, same character) come out
// as the heap's structure places them: a push stops at an equal parent, and a pop's sift-down
// takes the right child when the two tie, so the third pushed overtakes the second.
TEST(SearchQueue, FullTiesFollowTheHeapsStructure) {
  const QueueEntry a = entry(QueueEntryKind::Node, 4, kOne, 4, 0x4E2D);
  const QueueEntry b = entry(QueueEntryKind::Bundle, 3, kOne, 4, 0x4E2D);
  const QueueEntry c = entry(QueueEntryKind::Node, 4, kOne, 4, 0x4E2D);
  const QueueEntry d = entry(QueueEntryKind::Bundle, 1, kOne, 4, 0x4E2D);
  EXPECT_EQ(drain({a, b, c, d}), (std::vector<QueueEntry>{a, c, b, d}));
  EXPECT_EQ(drain({a, b}), (std::vector<QueueEntry>{a, b}));
  std::vector<QueueEntry> empty;
  EXPECT_FALSE(queue_pop(empty).has_value());
}

// The heap's rules step by step, one swap at a time, as the model the queue's sifts must match
// place for place.
struct SwappingHeap {
  std::vector<QueueEntry> entries;
  void up(std::size_t at) {
    while (at > 0 && queue_orders_before(entries[at], entries[(at - 1) / 2])) {
      std::swap(entries[at], entries[(at - 1) / 2]);
      at = (at - 1) / 2;
    }
  }
  void push(const QueueEntry& e) {
    entries.push_back(e);
    up(entries.size() - 1);
  }
  QueueEntry pop() {
    const QueueEntry top = entries.front();
    entries.front() = entries.back();
    entries.pop_back();
    std::size_t at = 0;
    while (2 * at + 1 < entries.size()) {
      const std::size_t left = 2 * at + 1;
      const bool right = left + 1 < entries.size() && !queue_orders_before(entries[left], entries[left + 1]);
      std::swap(entries[at], entries[left + (right ? 1 : 0)]);
      at = left + (right ? 1 : 0);
    }
    if (!entries.empty()) up(at);
    return top;
  }
};

// Deep heaps with many full ties (the index tells the entries apart): every push and pop leaves
// the same array as the swaps do, so ties come out in the same order.
TEST(SearchQueue, DeepHeapsWithTiesMatchTheSwapsPlaceForPlace) {
  struct Case {
    const char* name;
    std::uint32_t bounds;  // distinct bounds the entries draw from
    std::uint32_t pops_per_ten;
  };
  const std::vector<Case> cases = {
      {"every key tied", 1, 3}, {"two bounds", 2, 4}, {"a few bounds, mostly pushes", 5, 2}, {"balanced", 3, 5}};
  for (const Case& c : cases) {
    std::vector<QueueEntry> queue;
    SwappingHeap model;
    std::uint64_t state = 12345;
    auto next = [&state](std::uint64_t n) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return (state >> 33) % n;
    };
    for (std::uint64_t step = 0; step < 2000; ++step) {
      if (!model.entries.empty() && next(10) < c.pops_per_ten) {
        ASSERT_EQ(queue_pop(queue), model.pop()) << c.name << " at " << step;
      } else {
        const ScaledNumber bound{1.0 + 0.25 * static_cast<double>(next(c.bounds)), 0};
        const QueueEntry e = entry(next(2) == 0 ? QueueEntryKind::Node : QueueEntryKind::Bundle, step, bound,
                                   next(2), static_cast<std::uint32_t>(0x4E00 + next(2)));
        queue_push(queue, e);
        model.push(e);
      }
      ASSERT_EQ(queue, model.entries) << c.name << " at " << step;
    }
    while (!model.entries.empty()) ASSERT_EQ(queue_pop(queue), model.pop()) << c.name;
    EXPECT_TRUE(queue.empty()) << c.name;
  }
}

}  // namespace
}  // namespace tavn
