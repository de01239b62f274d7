// SPDX-License-Identifier: Apache-2.0
#include "ime_core/ordered_chunks/ordered_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tavn {
namespace {

// Runs ordered_chunks over small integer lists and checks how it cuts the items, which thread runs
// which chunk, and how failures and exceptions come back. iota_items supplies items equal to their
// own index, so a body can tell its chunk from chunk[0] and a result can be checked against its
// position. The bodies may run on several threads at once, so what they write to is behind a mutex
// or is atomic.
std::vector<int> iota_items(int n) {
  std::vector<int> items(static_cast<std::size_t>(n));
  std::iota(items.begin(), items.end(), 0);
  return items;
}

// Each chunk answers its items squared; the chunk lengths and threads are recorded.
struct RecordingBody {
  // The fields are pointers so that the const call operator, and any copy of the body, writes into
  // the test's own vectors; these must outlive the call.
  std::mutex* lock;
  std::vector<std::size_t>* lengths;
  std::vector<std::thread::id>* threads;
  Result<std::vector<int>> operator()(std::span<const int> chunk) const {
    {
      // Without the lock two chunks could push into the same vector at once; the braces release it
      // before the squaring starts.
      std::lock_guard guard(*lock);
      lengths->push_back(chunk.size());
      threads->push_back(std::this_thread::get_id());
    }
    std::vector<int> out;
    for (int x : chunk) out.push_back(x * x);
    return out;
  }
};

TEST(OrderedChunks, ChunkLengthsFollowTheWorkerCount) {
  struct Case {
    int items;
    std::size_t workers;
    std::vector<std::size_t> lengths;
  };
  // The chunk length is items divided by workers, rounded up: 13 on 4 gives 4, so 4 + 4 + 4 + 1.
  // Rounding up can leave workers without a chunk, as with 5 on 4, where length 2 makes three
  // chunks.
  const Case cases[] = {
      {12, 4, {3, 3, 3, 3}}, {13, 4, {4, 4, 4, 1}}, {5, 4, {2, 2, 1}}, {7, 1, {7}}, {1, 4, {1}}, {3, 9, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::mutex lock;
    std::vector<std::size_t> lengths;
    std::vector<std::thread::id> threads;
    const auto items = iota_items(c.items);
    const auto chunks = ordered_chunks(std::span<const int>(items), RecordingBody{&lock, &lengths, &threads}, c.workers);
    ASSERT_TRUE(chunks.has_value());
    std::vector<std::size_t> answered;
    std::vector<int> joined;
    for (const auto& chunk : *chunks) {
      answered.push_back(chunk.size());
      joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(answered, c.lengths) << c.items << " items on " << c.workers;
    for (int i = 0; i < c.items; ++i) EXPECT_EQ(joined[static_cast<std::size_t>(i)], i * i);
    // lengths is in the order in which the threads took the lock, which can differ from run to
    // run, so both sides are sorted; answered comes from the results and is compared unsorted
    // above.
    std::sort(lengths.begin(), lengths.end());
    auto sorted = c.lengths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lengths, sorted);
  }
}

TEST(OrderedChunks, OneWorkerRunsEverythingOnTheCallingThread) {
  std::mutex lock;
  std::vector<std::size_t> lengths;
  std::vector<std::thread::id> threads;
  const auto items = iota_items(40);
  ASSERT_TRUE(ordered_chunks(std::span<const int>(items), RecordingBody{&lock, &lengths, &threads}, 1).has_value());
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST(OrderedChunks, FirstChunkRunsOnTheCallingThreadAndTheOthersElsewhere) {
  const auto items = iota_items(8);
  const auto caller = std::this_thread::get_id();
  // Four chunks of 2 start at 0, 2, 4 and 6. The body answers whether "on the calling thread" and
  // "is the first chunk" agree, so another thread with the chunk at 4 compares false with false
  // and answers true.
  const auto chunks = ordered_chunks(
      std::span<const int>(items),
      [&](std::span<const int> chunk) -> Result<bool> { return (std::this_thread::get_id() == caller) == (chunk[0] == 0); },
      4);
  ASSERT_TRUE(chunks.has_value());
  EXPECT_EQ(*chunks, (std::vector<bool>{true, true, true, true}));
}

TEST(OrderedChunks, TheFirstFailureInChunkOrderWins) {
  // Chunks of 2 over 8 items start at 0, 2, 4, 6; the listed starts fail with their own text.
  struct Case {
    std::vector<int> failing;
    std::string expected;
  };
  const Case cases[] = {{{2, 4}, "chunk 2"}, {{4}, "chunk 4"}, {{0, 6}, "chunk 0"}, {{6}, "chunk 6"}};
  const auto items = iota_items(8);
  for (const Case& c : cases) {
    std::atomic<int> ran{0};
    const auto chunks = ordered_chunks(
        std::span<const int>(items),
        [&](std::span<const int> chunk) -> Result<int> {
          // The later chunk fails first in time; chunk order must still decide.
          if (chunk[0] < 4) std::this_thread::sleep_for(std::chrono::milliseconds(chunk[0] == 0 ? 0 : 5));
          // Counted before the failure check, so failing chunks add to the total as well.
          ++ran;
          if (std::find(c.failing.begin(), c.failing.end(), chunk[0]) != c.failing.end()) {
            return fail("chunk " + std::to_string(chunk[0]));
          }
          return chunk[0];
        },
        4);
    ASSERT_FALSE(chunks.has_value());
    EXPECT_EQ(chunks.error(), c.expected);
    EXPECT_EQ(ran.load(), 4) << "every started worker ends before the call returns";
  }
}

TEST(OrderedChunks, ACancelledRunFailsAsCancelled) {
  std::atomic<std::uint8_t> cancel{1};
  const auto items = iota_items(16);
  const auto chunks = ordered_chunks(
      std::span<const int>(items),
      [&](std::span<const int> chunk) -> Result<int> {
        if (cancel.load() != 0) return fail("cancelled");
        return static_cast<int>(chunk.size());
      },
      4);
  ASSERT_FALSE(chunks.has_value());
  EXPECT_EQ(chunks.error(), "cancelled");
}

TEST(OrderedChunks, AWorkersExceptionIsThrownAgainOnTheCallingThread) {
  const auto items = iota_items(8);
  const auto throwing = [](int thrower, int failing) {
    // Captures by value, because thrower and failing are gone once the outer lambda has returned.
    // A start of -1 matches no chunk, as the items run from 0 to 7.
    return [=](std::span<const int> chunk) -> Result<int> {
      if (chunk[0] == thrower) throw std::runtime_error("broken chunk");
      if (chunk[0] == failing) return fail("failed");
      return chunk[0];
    };
  };
  const auto items_span = std::span<const int>(items);
  EXPECT_THROW((void)ordered_chunks(items_span, throwing(4, -1), 4), std::runtime_error);
  // A thrower that is never joined because an earlier chunk failed still ends the call abnormally.
  EXPECT_THROW((void)ordered_chunks(items_span, throwing(6, 2), 4), std::runtime_error);
  EXPECT_THROW((void)ordered_chunks(items_span, throwing(0, -1), 4), std::runtime_error);
}

TEST(OrderedChunks, EmptyItemsGiveNoChunks) {
  const std::vector<int> none;
  // The body would answer 1 for any chunk, so a call on an empty chunk would show up as an entry.
  const auto chunks = ordered_chunks(std::span<const int>(none), [](std::span<const int>) -> Result<int> { return 1; }, 4);
  ASSERT_TRUE(chunks.has_value());
  EXPECT_TRUE(chunks->empty());
}

TEST(OrderedChunks, WorkerCountIsBetweenOneAndFour) {
  EXPECT_GE(ordered_chunk_workers(), 1u);
  EXPECT_LE(ordered_chunk_workers(), 4u);
}

}  // namespace
}  // namespace tavn
