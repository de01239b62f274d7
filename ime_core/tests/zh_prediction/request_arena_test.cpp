// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/request_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/static_index.h"
#include "kernel_fixture.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

using namespace kernel_fixture;

TEST(RequestArena, HandsOutAlignedDisjointBlocksAndReusesItsCapacityAfterARewind) {
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
  };
  const std::vector<Case> cases = {
      {1, 1}, {24, 8}, {3, 1}, {16, 16}, {40, 8}, {RequestArena::kLargestBumped, 8}, {7, 4}, {64, 16},
  };
  RequestArena arena;
  std::vector<std::pair<std::byte*, std::size_t>> given;
  // Enough rounds to spill over into a second block.
  const std::size_t rounds = 2 * RequestArena::kBlockBytes / RequestArena::kLargestBumped;
  std::size_t total = 0;
  for (std::size_t round = 0; round < rounds; ++round) {
    for (const Case& c : cases) {
      auto* block = static_cast<std::byte*>(arena.allocate(c.bytes, c.alignment));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u) << c.bytes;
      for (std::size_t i = 0; i < c.bytes; ++i) block[i] = std::byte{0x5a};
      given.emplace_back(block, c.bytes);
      total += c.bytes;
    }
  }
  EXPECT_EQ(arena.bytes_in_use(), total);
  EXPECT_GE(arena.blocks(), 2u);
  const std::byte* first_given = given.front().first;
  std::ranges::sort(given);
  for (std::size_t i = 1; i < given.size(); ++i) {
    EXPECT_GE(given[i].first, given[i - 1].first + given[i - 1].second) << "two blocks overlap";
  }

  const std::size_t blocks = arena.blocks();
  arena.rewind();
  EXPECT_EQ(arena.bytes_in_use(), 0u);
  // The same blocks are filled again from the start, and no block is added for the same need.
  const auto* first = static_cast<std::byte*>(arena.allocate(1, 1));
  EXPECT_EQ(first, first_given);
  for (std::size_t round = 0; round < rounds; ++round) {
    for (const Case& c : cases) static_cast<void>(arena.allocate(c.bytes, c.alignment));
  }
  EXPECT_EQ(arena.blocks(), blocks);
}

TEST(RequestArena, KeepsAtMostItsBoundOfBlocksAcrossARewind) {
  RequestArena arena;
  const std::size_t per_block = RequestArena::kBlockBytes / RequestArena::kLargestBumped;
  for (std::size_t i = 0; i < (RequestArena::kKeptBlocks + 3) * per_block; ++i) {
    static_cast<void>(arena.allocate(RequestArena::kLargestBumped, 8));
  }
  EXPECT_EQ(arena.blocks(), RequestArena::kKeptBlocks + 3);
  arena.rewind();
  EXPECT_EQ(arena.blocks(), RequestArena::kKeptBlocks);
}

// A large block, such as a growing table's buckets, comes from the heap each time: a refused
// allocation still fails however much room the arena keeps, and small ones still fit.
TEST(RequestArena, TakesLargeBlocksFromTheHeapEachTime) {
  RequestArena arena;
  arena.deallocate(arena.allocate(RequestArena::kLargestBumped + 1, 8), RequestArena::kLargestBumped + 1, 8);
  static_cast<void>(arena.allocate(8, 8));
  test_support::RefusedAllocations refused(RequestArena::kLargestBumped + 1);
  EXPECT_THROW(static_cast<void>(arena.allocate(RequestArena::kLargestBumped + 1, 8)), std::bad_alloc);
  EXPECT_NO_THROW(static_cast<void>(arena.allocate(RequestArena::kLargestBumped, 8)));
}

TEST(RequestArenaLease, GivesTheThreadsArenaBackRewoundAndLendsAnotherWhileItIsHeld) {
  const RequestArena* spare = nullptr;
  {
    RequestArenaLease lease;
    static_cast<void>(lease.resource()->allocate(100, 8));
    EXPECT_EQ(spare_request_arena(), nullptr);  // held
    RequestArenaLease second;
    EXPECT_NE(second.resource(), lease.resource());
    static_cast<void>(second.resource()->allocate(100, 8));
    const std::pmr::memory_resource* memos = second.resource();
    RequestArenaLease moved(std::move(second));
    EXPECT_EQ(moved.resource(), memos);  // the memos' arena goes with the source
    EXPECT_GT(moved.arena().bytes_in_use(), 0u);
    spare = &moved.arena();  // it ends first, so it becomes the spare
  }
  ASSERT_EQ(spare_request_arena(), spare);
  EXPECT_EQ(spare->bytes_in_use(), 0u);
  RequestArenaLease next;
  EXPECT_EQ(&next.arena(), spare);
  EXPECT_EQ(spare_request_arena(), nullptr);
}

// A request on another thread leases that thread's arena: this thread's spare stays as it was,
// and the other thread's is freed when it ends.
TEST(RequestArenaLease, EachThreadLeasesItsOwnArena) {
  { RequestArenaLease here; }
  const RequestArena* spare = spare_request_arena();
  ASSERT_NE(spare, nullptr);
  const RequestArena* other_spare = nullptr;
  const RequestArena* other_leased = nullptr;
  std::thread other([&] {
    RequestArenaLease lease;
    other_leased = &lease.arena();
    static_cast<void>(lease.resource()->allocate(64, 8));
  });
  other.join();
  EXPECT_NE(other_leased, spare);
  std::thread after([&] { other_spare = spare_request_arena(); });
  after.join();
  EXPECT_EQ(other_spare, nullptr);  // a new thread starts without one
  EXPECT_EQ(spare_request_arena(), spare);
}

// The rows of a request, everything that would show a memo or key text left behind by another.
struct Rows {
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> tokens;
  std::vector<ScaledInterval> intervals;
  bool has_more = false;
  friend bool operator==(const Rows&, const Rows&) = default;
};

Rows rows_of(const PredictionResult<PredictionOutput>& output) {
  Rows rows;
  if (!output) return rows;
  rows.has_more = output->has_more;
  for (const PredictionResultRow& row : output->rows) {
    rows.texts.push_back(row.text);
    rows.tokens.push_back(row.tokens);
    rows.intervals.insert(rows.intervals.end(), {row.probability, row.utility, row.marginal_gain});
  }
  return rows;
}

PredictionResult<PredictionOutput> request(const EngineView& view, const std::string& text) {
  return predict_chinese(view, PredictionContext{text, false}, 5, 0, nullptr);
}

TEST(RequestArenaLease, ARequestAgainOrAfterAnotherGivesTheSameRowsAndLeavesTheArenaRewound) {
  const EngineView view = engine_view(with_history(segmented_engine()));
  struct Case {
    const char* text;
    const char* between;  // asked for between the two requests of the text
  };
  const std::vector<Case> cases = {{"人", "人"}, {"人", "中"}, {"中", "华夏"}, {"国人", "人"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " around " + c.between);
    const auto first = request(view, c.text);
    ASSERT_TRUE(first.has_value()) << first.error().text;
    ASSERT_FALSE(first->rows.empty());
    ASSERT_NE(spare_request_arena(), nullptr);
    EXPECT_EQ(spare_request_arena()->bytes_in_use(), 0u);
    const auto between = request(view, c.between);
    ASSERT_TRUE(between.has_value()) << between.error().text;
    EXPECT_EQ(spare_request_arena()->bytes_in_use(), 0u);
    EXPECT_EQ(rows_of(request(view, c.text)), rows_of(first));
  }
}

// A request whose larger blocks are refused fails part way, after its memos took memory; its
// arena is still rewound, and the next request gives the rows one gave before the failure.
TEST(RequestArenaLease, AFailedRequestLeavesTheArenaRewound) {
  const auto engine = segmented_engine();
  ASSERT_TRUE(static_index_for(*engine, nullptr));
  const EngineView view = engine_view(with_history(engine));
  const auto before = request(view, "人");
  ASSERT_TRUE(before.has_value()) << before.error().text;
  PredictionResult<PredictionOutput> failed;
  {
    test_support::RefusedAllocations refused(16384);
    failed = request(view, "人");
  }
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), resource_allocation_failed());
  ASSERT_NE(spare_request_arena(), nullptr);
  EXPECT_EQ(spare_request_arena()->bytes_in_use(), 0u);
  EXPECT_EQ(rows_of(request(view, "人")), rows_of(before));
}

}  // namespace
}  // namespace tavn
