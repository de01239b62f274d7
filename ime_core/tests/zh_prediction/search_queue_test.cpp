#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavn
