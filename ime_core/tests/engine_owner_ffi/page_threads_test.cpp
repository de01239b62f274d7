// SPDX-License-Identifier: Apache-2.0
// Pages built on several threads at once from one owner's queries, while another thread sets and
// clears their cancel bytes at random: every call either pages or is cancelled, and no query is
// left behind.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "owner_fixture.h"

namespace tavn {
namespace {

constexpr int kPageThreads = 4;
constexpr int kPagesPerThread = 500;

class PageThreadsTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"号", 2, {"hao"}},
           {"你", 4, {"ni"}},
           {"泥", 1, {"ni"}},
           {"中国", 20, {"zhong'guo"}},
           {"中", 6, {"zhong"}},
           {"国", 5, {"guo"}}});
    testdata::EngineSlot engine(handle_);
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &owner_.owner), 0) << testdata::last_error_text();
    // One page first, so the engine's input assets are installed before the threads start: the
    // atomic shared pointer of g++ 12's library unlocks a load with a relaxed store, which
    // ThreadSanitizer reports against a concurrent first install. That install is not what this
    // test is about.
    QueryHandle* query = nullptr;
    CandidatePage* page = nullptr;
    ASSERT_EQ(create_query(owner_.owner, &query), 0);
    ASSERT_EQ(query_page_call(&query, "nihao", 0, 0, 0, "", 9, 0, nullptr, nullptr, &page), 0);
    free_candidate_page(&page);
  }
  testdata::OwnerSlot owner_;
};

TEST_F(PageThreadsTest, CancelBytesSetAtRandomWhilePagesAreBuilt) {
  std::mutex owner_mutex;  // the engine manager's lock around create_query
  std::array<CancelFlag, kPageThreads> cancels{};
  std::atomic<int> running{kPageThreads};
  struct Outcome {
    int pages = 0;
    int cancelled = 0;
    int other = 0;
    int left_queries = 0;
  };
  std::vector<Outcome> outcomes(kPageThreads);
  const char* const keys[] = {"nihao", "ni'hao", "zhongguo", "nihaozhongguo", "zhongguonihao", "niha"};

  std::vector<std::thread> threads;
  for (int t = 0; t < kPageThreads; ++t) {
    threads.emplace_back([&, t] {
      Outcome& out = outcomes[t];
      for (int i = 0; i < kPagesPerThread; ++i) {
        QueryHandle* query = nullptr;
        {
          std::lock_guard lock(owner_mutex);
          if (create_query(owner_.owner, &query) != 0) ++out.other;
        }
        CandidatePage* page = nullptr;
        const char* typed = keys[(i + t) % std::size(keys)];
        const std::int32_t status = query_page_call(&query, typed, 0, 0, 0, "我", 9, 3, &cancels[t], nullptr, &page);
        if (status == 0) {
          PageInfo info;
          if (page == nullptr || page_info_call(page, &info) != 0 || info.rows_json == nullptr) ++out.other;
          ++out.pages;
        } else if (status == 2) {
          if (page != nullptr) ++out.other;
          ++out.cancelled;
        } else {
          ++out.other;
        }
        if (query != nullptr) ++out.left_queries;
        free_query_handle(&query);
        free_candidate_page(&page);
      }
      running.fetch_sub(1);
    });
  }
  threads.emplace_back([&] {
    std::mt19937 random(35);
    while (running.load() > 0) {
      CancelFlag& flag = cancels[random() % kPageThreads];
      flag.store(random() % 3 == 0 ? 1 : 0);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
    }
  });
  for (std::thread& thread : threads) thread.join();

  int pages = 0;
  int cancelled = 0;
  for (int t = 0; t < kPageThreads; ++t) {
    EXPECT_EQ(outcomes[t].other, 0) << "thread " << t;
    EXPECT_EQ(outcomes[t].left_queries, 0) << "thread " << t;
    EXPECT_EQ(outcomes[t].pages + outcomes[t].cancelled, kPagesPerThread) << "thread " << t;
    pages += outcomes[t].pages;
    cancelled += outcomes[t].cancelled;
  }
  // Both roads were taken: the cancel bytes were seen, and pages were still made.
  EXPECT_GT(pages, 0);
  EXPECT_GT(cancelled, 0);
}

}  // namespace
}  // namespace tavn
