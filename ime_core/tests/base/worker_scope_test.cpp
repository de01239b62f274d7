// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/worker_scope.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavn {
namespace {

// Spawns named workers on a WorkerScope and checks what join_all answers: the values in spawn
// order, or the text of the first failure in spawn order. Where timing matters, latches and
// atomics force the finishing order instead of leaving it to the scheduler. Workers write to
// locals captured by reference, so those locals are declared before the scope, which joins its
// threads before they go away.
TEST(WorkerScope, AllWorkersSucceed) {
  std::atomic<int> ran{0};
  WorkerScope<> scope;
  for (int i = 0; i < 4; ++i) {
    scope.spawn("w" + std::to_string(i), [&]() -> Result<void> {
      ran.fetch_add(1);
      return {};
    });
  }
  EXPECT_TRUE(scope.join_all().has_value());
  EXPECT_EQ(ran.load(), 4);
}

TEST(WorkerScope, FirstFailureInSpawnOrderWinsOverEarlierInTime) {
  // The third worker fails first; only then does the second fail. The second is reported.
  std::latch third_failed(1);
  std::atomic<bool> fourth_ran{false};
  WorkerScope<> scope;
  scope.spawn("ok", []() -> Result<void> { return {}; });
  scope.spawn("second", [&]() -> Result<void> {
    // Blocks until "third" is about to return its error, so a scope that kept the earliest failure
    // in time would report the wrong text.
    third_failed.wait();
    return fail("second failed");
  });
  scope.spawn("third", [&]() -> Result<void> {
    third_failed.count_down();
    return fail("third failed");
  });
  scope.spawn("fourth", [&]() -> Result<void> {
    fourth_ran = true;
    return {};
  });
  Result<void> joined = scope.join_all();
  ASSERT_FALSE(joined.has_value());
  EXPECT_EQ(joined.error(), "second failed");
  // Every worker was joined before answering, the ones after the failure too.
  EXPECT_TRUE(fourth_ran.load());
}

TEST(WorkerScope, ThrownExceptionBecomesTheFailureText) {
  struct Case {
    const char* name;
    // Runs inside the worker, so the exception starts on the worker's thread and must reach the
    // joining thread as text.
    std::function<void()> thrower;
    bool custom_text;
    const char* expected;
  };
  const Case cases[] = {
      {"std exception, default text", [] { throw std::runtime_error("chunk 3 unreadable"); }, false,
       "worker index-3 failed: chunk 3 unreadable"},
      {"other exception, default text", [] { throw 42; }, false, "worker index-3 failed: unknown exception"},
      {"std exception, caller's text", [] { throw std::out_of_range("bad offset"); }, true,
       "索引构建失败：index-3（bad offset）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerScope<int> scope;
    scope.spawn("index-3", [&]() -> Result<int> {
      c.thrower();
      // Not reached by these cases, as each thrower throws; it gives the lambda a value to return.
      return 1;
    });
    Result<std::vector<int>> joined =
        c.custom_text ? scope.join_all([](std::string_view name, std::string_view what) {
          return "索引构建失败：" + std::string(name) + "（" + std::string(what) + "）";
        })
                      : scope.join_all();
    ASSERT_FALSE(joined.has_value());
    EXPECT_EQ(joined.error(), c.expected);
  }
}

TEST(WorkerScope, CrashAndErrorValueAreOrderedTogether) {
  std::latch later_crashed(1);
  WorkerScope<> scope;
  scope.spawn("first", [&]() -> Result<void> {
    later_crashed.wait();
    return fail("first's own error");
  });
  scope.spawn("second", [&]() -> Result<void> {
    later_crashed.count_down();
    throw std::runtime_error("boom");
  });
  // A returned error comes back word for word; only the crash below gets the "worker first
  // failed:" prefix.
  EXPECT_EQ(scope.join_all().error(), "first's own error");

  // And the other way round: the crash comes first in spawn order.
  scope.spawn("first", []() -> Result<void> { throw std::runtime_error("boom"); });
  scope.spawn("second", []() -> Result<void> { return fail("second's own error"); });
  EXPECT_EQ(scope.join_all().error(), "worker first failed: boom");
}

TEST(WorkerScope, ResultsComeBackInSpawnOrderWhateverTheFinishingOrder) {
  constexpr int kWorkers = 6;
  // Worker i may finish only after worker i + 1 did: they finish in reverse spawn order.
  std::atomic<int> may_finish{kWorkers - 1};
  WorkerScope<std::string> scope;
  for (int i = 0; i < kWorkers; ++i) {
    // i is copied because the loop variable changes while the workers run; may_finish is shared by
    // reference.
    scope.spawn("chunk-" + std::to_string(i), [&, i]() -> Result<std::string> {
      // The value is loaded again after each wake, since a wake may be meant for another worker.
      // Starting from 5, worker 5 passes and stores 4, worker 4 passes and stores 3, down to
      // worker 0, which stores -1.
      for (int turn = may_finish.load(); turn != i; turn = may_finish.load()) may_finish.wait(turn);
      may_finish.store(i - 1);
      // All waiters share one atomic, so waking a single one could pick a worker whose turn has
      // not come and leave the right one asleep.
      may_finish.notify_all();
      return "chunk " + std::to_string(i);
    });
  }
  Result<std::vector<std::string>> joined = scope.join_all();
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(*joined,
            (std::vector<std::string>{"chunk 0", "chunk 1", "chunk 2", "chunk 3", "chunk 4", "chunk 5"}));
}

TEST(WorkerScope, ScopeCanBeReusedAfterJoin) {
  WorkerScope<int> scope;
  scope.spawn("a", []() -> Result<int> { return fail("a failed"); });
  EXPECT_FALSE(scope.join_all().has_value());
  EXPECT_EQ(scope.size(), 0u);
  // The earlier failure does not linger into the next round.
  scope.spawn("b", []() -> Result<int> { return 2; });
  EXPECT_EQ(scope.join_all().value(), std::vector<int>{2});
}

TEST(WorkerScope, DestructorJoinsWorkersThatWereNeverJoined) {
  std::atomic<bool> released{false};
  std::atomic<int> finished{0};
  {
    WorkerScope<> scope;
    for (int i = 0; i < 3; ++i) {
      scope.spawn("late", [&]() -> Result<void> {
        // Returns at once if the flag is already true, so a worker that starts after the release
        // does not hang.
        released.wait(false);
        // Still working when the scope starts to close: a scope that detached would not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finished.fetch_add(1);
        return {};
      });
    }
    // Must happen before the block ends: the destructor joins, and workers still waiting for the
    // flag would never finish.
    released = true;
    released.notify_all();
  }
  EXPECT_EQ(finished.load(), 3);
}

TEST(WorkerScope, ThreadNamesAreCutTo15BytesOnACharacterBoundary) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"short", "short"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"index-builder-chunk-12", "index-builder-c"},
      // 'a' then five 3-byte characters: 16 bytes; a cut at 15 would split the last one.
      {"a索引构建器", "a索引构建"},
  };
  WorkerScope<std::string> scope;
  for (const Case& c : cases) {
    scope.spawn(c.name, []() -> Result<std::string> {
      // Linux thread names hold at most 15 bytes plus the terminating zero.
      char buffer[16] = {};
      if (int rc = pthread_getname_np(pthread_self(), buffer, sizeof buffer); rc != 0) return fail("getname failed");
      return std::string(buffer);
    });
  }
  Result<std::vector<std::string>> names = scope.join_all();
  ASSERT_TRUE(names.has_value());
  // Matching by index relies on results coming back in spawn order.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ((*names)[i], cases[i].expected) << cases[i].name;
}

}  // namespace
}  // namespace tavn
