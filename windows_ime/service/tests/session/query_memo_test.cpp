// SPDX-License-Identifier: Apache-2.0
#include "session/query_memo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tavn {
namespace {

using namespace std::chrono_literals;

// The work between keys holds the composition's memo while it makes its pages; a key's query
// that comes meanwhile waits a moment for it, and the work sees that it is wanted.
TEST(QueryMemoLease, AKeysQueryWaitsBrieflyForTheWorkBetweenKeys) {
  const auto memo = new_query_memo(1, nullptr);
  {
    QueryMemoLease none(nullptr);
    EXPECT_EQ(none.memo(), nullptr);
    EXPECT_FALSE(none.wanted());
  }
  // The key waits only a few milliseconds: on a busy machine the work may not run within them, so
  // the meeting is tried a few times; it must happen once with the key seen waiting and served.
  bool met = false;
  for (int attempt = 0; attempt < 20 && !met; ++attempt) {
    std::atomic<bool> got{false};
    std::thread key;
    bool seen_waiting = false;
    {
      const QueryMemoLease work(memo, QueryMemoLease::Wait::no);
      ASSERT_NE(work.memo(), nullptr);
      EXPECT_FALSE(work.wanted());
      EXPECT_EQ(QueryMemoLease(memo, QueryMemoLease::Wait::no).memo(), nullptr) << "the work does not wait";
      key = std::thread([&] { got = QueryMemoLease(memo).memo() != nullptr; });
      const auto deadline = std::chrono::steady_clock::now() + 500ms;
      while (!work.wanted() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      seen_waiting = work.wanted();
    }
    key.join();
    met = seen_waiting && got.load();
  }
  EXPECT_TRUE(met) << "the work saw the key's query waiting, and the query had the memo once the work let go";

  // Held for longer than the wait, the key's query goes on without it.
  const QueryMemoLease holder(memo, QueryMemoLease::Wait::no);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(QueryMemoLease(memo).memo(), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - begin, kQueryMemoWait);
  EXPECT_FALSE(holder.wanted()) << "nobody waits any more";
}

}  // namespace
}  // namespace tavn
