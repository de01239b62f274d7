// The candidate worker on its own thread: what it publishes and announces, for which numbers, and
// what a newer request, a cancel or a stop leaves of the work in flight.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "candidate_task/candidate_task.h"
#include "session/input_session.h"
#include "shared_state/event_hub.h"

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

}  // namespace
}  // namespace tavn
