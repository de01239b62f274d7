// SPDX-License-Identifier: Apache-2.0
// The candidate worker on its own thread: what it publishes and announces, for which numbers, and
// what a newer request, a cancel or a stop leaves of the work in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "candidate_task/candidate_task.h"
#include "candidate_task/lookahead_pool.h"
#include "session/input_session.h"
#include "shared_state/event_hub.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

// A continuation that marks the copy and can be held inside its computation.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  int inside = 0;
  int runs = 0;

  void open() {
    std::lock_guard guard(mutex);
    hold = false;
    changed.notify_all();
  }
  void wait_inside() {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside > 0; }));
  }
};

class CandidateTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    hub_->register_input_session(1, "one", 0);
    hub_->register_input_session(2, "two", 0);
    hub_->activate_event_session(1);
    task_ = CandidateTask::start(hub_, 1, [gate = gate_](SessionComposition& state) {
      std::unique_lock lock(gate->mutex);
      ++gate->inside;
      gate->changed.notify_all();
      gate->changed.wait(lock, [&] { return !gate->hold; });
      --gate->inside;
      ++gate->runs;
      state.candidates_pending = false;
      state.composing += "+done";
    });
  }
  void TearDown() override {
    gate_->open();
    task_->stop();
  }

  static CandidateTaskRequest request(std::uint64_t generation, std::uint64_t revision, std::string keys = "ni") {
    auto state = std::make_shared<SessionComposition>();
    state->composing = std::move(keys);
    state->query_revision = revision;
    return {generation, revision, state->cancel_token, std::move(state)};
  }
  std::optional<server_event::CandidatesReady> ready(std::uint64_t connection, std::chrono::milliseconds within) {
    auto event = hub_->wait_session_event(connection, EventHub::Clock::now() + within);
    if (!event) return std::nullopt;
    const auto* ready = std::get_if<server_event::CandidatesReady>(&*event);
    return ready ? std::optional(*ready) : std::nullopt;
  }
  // Until the worker has finished one more computation than it had at seen.
  void wait_finished(std::uint32_t seen) {
    for (std::uint32_t now = task_->wake_word().load(); now < seen + 2; now = task_->wake_word().load()) {
      task_->wake_word().wait(now);
    }
  }

  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::shared_ptr<CandidateTask> task_;
};

TEST_F(CandidateTaskTest, APageIsAnnouncedWithItsNumbersAndTakenOnlyForThem) {
  task_->submit(request(3, 10));
  const auto announced = ready(1, std::chrono::seconds(10));
  ASSERT_TRUE(announced.has_value());
  EXPECT_EQ(announced->generation, 3u);
  EXPECT_EQ(announced->revision, 10u);
  EXPECT_EQ(task_->take(3, 11), nullptr);  // another revision: none, the page stays
  EXPECT_EQ(task_->take(4, 10), nullptr);
  auto page = task_->take(3, 10);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->composing, "ni+done");
  EXPECT_EQ(task_->take(3, 10), nullptr);  // taken once
}

// Keys the session holds back wait for this page, whoever owns the events meanwhile.
TEST_F(CandidateTaskTest, APagePublishedWhileAnotherSessionOwnsTheEventsIsStillAnnouncedToItsSession) {
  hub_->activate_event_session(2);
  const std::uint32_t seen = task_->wake_word().load();
  task_->submit(request(1, 1));
  wait_finished(seen);
  EXPECT_FALSE(ready(2, std::chrono::milliseconds(50)).has_value());
  const auto announced = ready(1, std::chrono::milliseconds(50));
  ASSERT_TRUE(announced.has_value());
  EXPECT_EQ(announced->revision, 1u);
  EXPECT_NE(task_->take(1, 1), nullptr);
}

TEST_F(CandidateTaskTest, TakeWithinWaitsForThePageBeingMadeAndNotForOneThatIsNot) {
  gate_->hold = true;
  task_->submit(request(1, 1));
  gate_->wait_inside();
  EXPECT_EQ(task_->take_within(1, 1, std::chrono::milliseconds(20)), nullptr);  // still being made
  EXPECT_EQ(task_->take_within(1, 2, std::chrono::seconds(10)), nullptr);       // another pair: at once
  std::thread opener([gate = gate_] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    gate->open();
  });
  const auto page = task_->take_within(1, 1, std::chrono::seconds(10));
  opener.join();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->composing, "ni+done");
  // Taken: nothing is being made any more, so a second wait ends at once.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(task_->take_within(1, 1, std::chrono::seconds(10)), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(CandidateTaskTest, ANewerRequestCancelsTheOneInFlightWhoseResultIsDropped) {
  gate_->hold = true;
  auto first = request(1, 1, "n");
  auto first_token = first.state->cancel_token;
  task_->submit(std::move(first));
  gate_->wait_inside();
  task_->submit(request(1, 2, "ni"));
  EXPECT_TRUE(first_token->cancelled());
  gate_->open();
  const auto announced = ready(1, std::chrono::seconds(10));
  ASSERT_TRUE(announced.has_value());
  EXPECT_EQ(announced->revision, 2u);
  EXPECT_EQ(task_->take(1, 1), nullptr);
  ASSERT_NE(task_->take(1, 2), nullptr);
  EXPECT_FALSE(ready(1, std::chrono::milliseconds(50)).has_value());
}

TEST_F(CandidateTaskTest, AStopWhileComputingPublishesNothing) {
  gate_->hold = true;
  auto pending = request(1, 1);
  auto token = pending.state->cancel_token;
  task_->submit(std::move(pending));
  gate_->wait_inside();
  const std::uint32_t seen = task_->wake_word().load();
  task_->stop();
  EXPECT_TRUE(token->cancelled());
  gate_->open();
  wait_finished(seen);  // stop moved the word once, the end of the computation once more
  EXPECT_FALSE(ready(1, std::chrono::milliseconds(50)).has_value());
  EXPECT_EQ(task_->take(1, 1), nullptr);
  EXPECT_EQ(gate_->runs, 1);
}

TEST_F(CandidateTaskTest, ACancelDropsThePublishedPageAndTheTarget) {
  task_->submit(request(1, 1));
  ASSERT_TRUE(ready(1, std::chrono::seconds(10)).has_value());
  task_->cancel();
  EXPECT_EQ(task_->take(1, 1), nullptr);
}

// The work between keys as the task schedules it: each job runs until cancelled and records the
// depth it was given. A shown composition's text names its plan, its identity the composition.
class LookaheadScheduleTest : public testing::Test {
 protected:
  struct Run {
    std::string plan;
    std::size_t depth = 0;
    std::atomic<bool> cancelled{false};
  };
  void SetUp() override {
    task_ = CandidateTask::start(
        hub_, 1, [](SessionComposition& state) { state.candidates_pending = false; },
        [this](const SessionComposition& shown) -> std::optional<LookaheadJob> {
          if (shown.composing == "none") return std::nullopt;
          return LookaheadJob{shown.composition_identity, shown.composing,
                              [this, plan = shown.composing](const CancelFlag* cancel, std::size_t depth) {
                                auto run = std::make_shared<Run>();
                                run->plan = plan;
                                run->depth = depth;
                                {
                                  std::lock_guard guard(mutex_);
                                  runs_.push_back(run);
                                }
                                while (!is_cancelled(cancel)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                run->cancelled = true;
                              },
                              shown.composing != "waits"};
        });
  }
  void TearDown() override {
    task_->cancel();
    EXPECT_TRUE(LookaheadPool::shared().wait_idle(std::chrono::seconds(10)));
    task_->stop();
  }
  void show(std::string text, std::uint64_t composition) {
    SessionComposition shown;
    shown.composing = std::move(text);
    shown.composition_identity = composition;
    task_->look_ahead(shown);
  }
  // The runs once count have started, or those started within the time.
  std::vector<std::shared_ptr<Run>> runs(std::size_t count, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
      {
        std::lock_guard guard(mutex_);
        if (runs_.size() >= count || std::chrono::steady_clock::now() > deadline) return runs_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  CandidateTaskRequest request(bool composes) {
    auto state = std::make_shared<SessionComposition>();
    state->composing = "none";
    return {1, ++revision_, state->cancel_token, std::move(state), composes};
  }

  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<CandidateTask> task_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Run>> runs_;
  std::uint64_t revision_ = 0;
};

// The same plan shown again goes on with the job that runs; a query with nothing composed leaves
// it running, a key's query and another plan cancel it.
TEST_F(LookaheadScheduleTest, APlanShownAgainGoesOnAndOnlyAKeyOrAnotherPlanCancelsIt) {
  hub_->register_input_session(1, "one", 0);
  show("first letters", 1);
  ASSERT_EQ(runs(1).size(), 1u);
  show("first letters", 1);
  task_->submit(request(false));
  auto started = runs(2, std::chrono::milliseconds(50));
  ASSERT_EQ(started.size(), 1u) << "the plan shown again started a job of its own";
  EXPECT_FALSE(started[0]->cancelled.load()) << "a query with nothing composed cancelled the work";
  task_->submit(request(true));
  for (int i = 0; i < 1000 && !started[0]->cancelled.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(started[0]->cancelled.load()) << "a key's query left the work running";
  // No work between keys is planned while a page is asked for.
  ASSERT_NE(task_->take_within(1, revision_, std::chrono::seconds(10)), nullptr);

  show("n", 1);
  ASSERT_EQ(runs(2).size(), 2u);
  show("ni", 1);
  started = runs(3);
  ASSERT_EQ(started.size(), 3u);
  for (int i = 0; i < 1000 && !started[1]->cancelled.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(started[1]->cancelled.load()) << "another plan left the last one running";
  EXPECT_EQ(started[2]->plan, "ni");
}

// A job cut short by a key halves the depth of the next composition's work; one that mostly
// waits for a write does not, and a composition whose work ran out doubles it, up to the limit.
TEST_F(LookaheadScheduleTest, OnlyWorkCutShortWhileMakingPagesHalvesTheNextCompositionsDepth) {
  hub_->register_input_session(1, "one", 0);
  show("a", 1);
  ASSERT_EQ(runs(1).size(), 1u);
  show("waits", 2);  // cuts "a" short
  ASSERT_EQ(runs(2).size(), 2u);
  show("b", 3);  // cuts "waits" short, which says nothing
  ASSERT_EQ(runs(3).size(), 3u);
  show("c", 4);
  const auto started = runs(4);
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[0]->depth, kPagesAheadLimit);
  EXPECT_EQ(started[1]->depth, kPagesAheadLimit / 2);
  EXPECT_EQ(started[2]->depth, kPagesAheadLimit);
  EXPECT_EQ(started[3]->depth, kPagesAheadLimit / 2);
}

TEST(QueryCancelToken, CancelsOnceAndItsJobsOutsideItsLock) {
  QueryCancelToken token;
  int cancelled = 0;
  token.register_job([&] {
    ++cancelled;
    EXPECT_TRUE(token.cancelled());
    token.register_job([&] { ++cancelled; });  // would deadlock if run under the token's lock
  });
  EXPECT_FALSE(token.cancelled());
  token.cancel();
  token.cancel();
  EXPECT_EQ(cancelled, 2);
  EXPECT_TRUE(token.cancelled());
}

// Giving freed memory back after a job that a key cut short, or with more work queued, only
// makes the next query fault its pages in again.
TEST(LookaheadPool, GivesMemoryBackOnlyAfterAJobThatRanToItsEndWithNothingQueued) {
  LookaheadPool& pool = LookaheadPool::shared();
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  const auto wait_until = [](const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const std::uint64_t at_start = pool.times_memory_given_back();

  pool.run(std::make_shared<LookaheadTicket>(), [](const CancelFlag*) {});
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(pool.times_memory_given_back(), at_start + 1) << "a job that ran to its end";

  auto cut = std::make_shared<LookaheadTicket>();
  std::atomic<bool> started{false};
  pool.run(cut, [&](const CancelFlag* cancel) {
    started = true;
    while (!is_cancelled(cancel)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  wait_until(started);
  cut->token.cancel();
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(pool.times_memory_given_back(), at_start + 1) << "a job cut short";

  // Both threads busy and a third job queued: the first to end finds it waiting.
  static_assert(kLookaheadThreads == 2);
  std::atomic<bool> first_running{false}, second_running{false}, first_may_end{false}, second_may_end{false};
  std::atomic<bool> third_ran{false};
  pool.run(std::make_shared<LookaheadTicket>(), [&](const CancelFlag*) {
    first_running = true;
    wait_until(first_may_end);
  });
  pool.run(std::make_shared<LookaheadTicket>(), [&](const CancelFlag*) {
    second_running = true;
    wait_until(second_may_end);
  });
  wait_until(first_running);
  wait_until(second_running);
  pool.run(std::make_shared<LookaheadTicket>(), [&](const CancelFlag*) { third_ran = true; });
  first_may_end = true;
  wait_until(third_ran);
  second_may_end = true;
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(pool.times_memory_given_back(), at_start + 3) << "not after the job that left one queued";
}

// A composition's memo is let go of on a key's path (the commit's answer); it is freed on a pool
// thread, whichever holder lets go last.
TEST(LookaheadPool, WhatIsMadeToBeFreedBetweenKeysIsFreedOnAPoolThread) {
  struct Probe {
    std::string* freed_on = nullptr;
    ~Probe() { *freed_on = current_thread_name(); }
  };
  LookaheadPool& pool = LookaheadPool::shared();
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  std::string freed_on = "not freed";
  auto probe = make_freed_between_keys<Probe>();
  probe->freed_on = &freed_on;
  auto second_holder = probe;
  probe.reset();
  EXPECT_EQ(freed_on, "not freed") << "freed while a holder remained";
  second_holder.reset();
  ASSERT_TRUE(pool.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(freed_on, kLookaheadThreadName);
}

}  // namespace
}  // namespace tavn
