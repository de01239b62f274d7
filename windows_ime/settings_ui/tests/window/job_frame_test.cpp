// SPDX-License-Identifier: Apache-2.0
// The frame every background job runs in: counted in at its start, ending with exactly one final
// event however its body ends, and results that a reader seeing no job running finds all queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "job_test_support.h"
#include "window/job_results.h"
#include "window/job_starter.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using settings_control::JobEventKind;

// The failure event handed to start_job. It is of another kind than done(), so a test can tell the
// frame's own ending from an event the body posted.
JobEvent packs_failed(std::string text) { return JobEvent{"", ev::WordPacksLoaded{std::move(text), std::nullopt}}; }
JobEvent done(std::string message) { return JobEvent{std::move(message), ev::Done{}}; }

// The part of an event the tests compare: its kind and the one text that matters for that kind.
struct Seen {
  JobEventKind kind;
  std::string message;  // WordPacksLoaded: its status
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> seen(const std::vector<JobEvent>& events) {
  std::vector<Seen> out;
  for (const JobEvent& event : events) {
    // get_if gives null for any other payload, and then the event's own message is used. For word
    // packs the message is empty and the text is in the status.
    const auto* packs = std::get_if<ev::WordPacksLoaded>(&event.payload);
    out.push_back({event.kind(), packs != nullptr ? packs->status : event.message});
  }
  return out;
}

TEST(JobFrame, EveryJobEndsWithOneFinalEventAndIsCountedOut) {
  struct Case {
    const char* name;
    JobBody body;
    bool refuse_thread;
    std::vector<Seen> events;
  };
  const std::string failed(kJobFailedText);
  // Taken from the standard library instead of written out, because the wording differs between
  // platforms.
  const std::string no_thread = std::make_error_code(std::errc::resource_unavailable_try_again).message();
  const Case cases[] = {
      {"an orderly job", [](const JobPost& post) { post(done("fine"), true); }, false, {{JobEventKind::Done, "fine"}}},
      {"a body that throws", [](const JobPost&) { throw std::runtime_error("boom"); }, false,
       {{JobEventKind::WordPacksLoaded, "boom"}}},
      {"a body that throws an exception without a text", [](const JobPost&) { throw std::runtime_error(""); }, false,
       {{JobEventKind::WordPacksLoaded, failed}}},
      {"a body that throws something else", [](const JobPost&) { throw 7; }, false,
       {{JobEventKind::WordPacksLoaded, failed}}},
      {"a body that ends without its final event", [](const JobPost&) {}, false,
       {{JobEventKind::WordPacksLoaded, failed}}},
      {"a body that throws after a first event",
       [](const JobPost& post) {
         // The false says more will follow, so the frame still owes a final event. The exception
         // supplies it, giving two events: "first", then "boom".
         post(done("first"), false);
         throw std::runtime_error("boom");
       },
       false, {{JobEventKind::Done, "first"}, {JobEventKind::WordPacksLoaded, "boom"}}},
      {"a body that posts after its final event",
       [](const JobPost& post) {
         // The first true ends the job. The second post is dropped, so the job is counted out once
         // and "late" is not seen.
         post(done("last"), true);
         post(done("late"), true);
       },
       false, {{JobEventKind::Done, "last"}}},
      {"no thread for the job", [](const JobPost& post) { post(done("never"), true); }, true,
       {{JobEventKind::WordPacksLoaded, no_thread}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh queue and starter for each row, so that starts() and the events belong to this job
    // alone.
    testing::EmptyJobQueue queue;
    testing::JoiningJobStarter starter;
    // With the thread refused the body does not run, as the absence of "never" shows. The attempt
    // still counts as a start, and the job still ends with one failure event.
    starter.refuse_threads(c.refuse_thread);
    start_job(c.body, packs_failed);
    EXPECT_EQ(starter.starts(), 1u);
    starter.join_all();
    EXPECT_EQ(running_job_count(), 0);
    EXPECT_EQ(seen(take_job_results()), c.events);
  }
}

TEST(JobFrame, AJobIsCountedFromItsStartToItsFinalEvent) {
  testing::EmptyJobQueue queue;
  testing::JoiningJobStarter starter;
  // The body uses both gates by reference; the join further down ends it while they still exist.
  testing::Gate first_posted, finish;
  start_job(
      [&](const JobPost& post) {
        post(done("known"), false);
        // Opened after the post, so once the test gets past its wait the first event is certain to
        // be queued.
        first_posted.open();
        finish.wait();
        post(done("looked up"), true);
      },
      done_failure);
  first_posted.wait();
  // A first event does not count the job out; this one is still held at the second gate.
  EXPECT_EQ(running_job_count(), 1);
  EXPECT_EQ(seen(take_job_results()), (std::vector<Seen>{{JobEventKind::Done, "known"}}));
  finish.open();
  starter.join_all();
  EXPECT_EQ(running_job_count(), 0);
  EXPECT_EQ(seen(take_job_results()), (std::vector<Seen>{{JobEventKind::Done, "looked up"}}));
}

// 8 threads finish 1000 jobs each, one job each per round, while the reader takes the queue
// without pause: whenever it sees no job running and then takes the queue, it has every result of
// the jobs started so far. Each round ends only there, so that moment comes 1000 times.
TEST(JobFrame, AReaderThatSeesNoJobRunningFindsEveryResult) {
  testing::EmptyJobQueue queue;
  constexpr int kThreads = 8;
  constexpr int kRounds = 1000;
  const auto began = std::chrono::steady_clock::now();
  std::atomic<int> round{0};
  std::vector<std::thread> jobs;
  for (int t = 0; t < kThreads; ++t) {
    jobs.emplace_back([&round, t] {
      for (int r = 1; r <= kRounds; ++r) {
        // An atomic wait returns when the value is no longer the one passed in, so the loop reads
        // it again until round r has begun. The round cannot run ahead, because the reader needs
        // this thread's result to finish it.
        for (int seen = round.load(); seen < r; seen = round.load()) round.wait(seen);
        // r * 8 + t gives each job its own name: round 1 uses 8 to 15, round 2 uses 16 to 23, and
        // so on up to 8007.
        post_job_result(done(std::to_string(r * kThreads + t)), true);
      }
    });
  }
  std::int64_t taken = 0;
  std::int64_t missing = 0;
  std::set<std::string> arrived;
  for (int r = 1; r <= kRounds; ++r) {
    // Counted in on the starter's thread before the jobs run, as every starter does.
    for (int t = 0; t < kThreads; ++t) count_job_started();
    // Published after the eight jobs are counted in. The other way round, the reader could see a
    // count of 0 with results still to come and end the round early.
    round.store(r);
    round.notify_all();
    for (;;) {
      // The count is read before the queue is taken, and that order is the point of the test. Read
      // afterwards, a job could post and finish between the two steps, and the reader would see
      // nothing running while a result was still queued.
      const bool none_running = running_job_count() == 0;
      for (const JobEvent& event : take_job_results()) {
        EXPECT_TRUE(arrived.insert(event.message).second) << "twice: " << event.message;
        ++taken;
      }
      if (none_running) {
        // taken runs across the rounds, so after round 3 it has to be 24. A shortfall is counted,
        // not asserted, and reported once at the end.
        if (taken != std::int64_t{r} * kThreads) ++missing;
        break;
      }
      std::this_thread::yield();
    }
  }
  for (std::thread& job : jobs) job.join();
  // Picks up whatever a short round left behind, so the size check below tells a late result from
  // a lost one.
  for (const JobEvent& event : take_job_results()) arrived.insert(event.message);
  EXPECT_EQ(missing, 0) << "rounds in which no job was running, yet results were missing";
  EXPECT_EQ(arrived.size(), std::size_t{kThreads} * kRounds);
  EXPECT_EQ(running_job_count(), 0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  std::printf("8 threads x 1000 jobs: %lld ms\n", static_cast<long long>(took.count()));
}

TEST(JobFrame, ResultsWaitInTheQueueWhileThereIsNoWindow) {
  testing::EmptyJobQueue queue;
  // Each post is final, so each has its own count-in. No window is created in this test; the
  // events stay queued in order until they are taken.
  count_job_started();
  post_job_result(done("a"), true);
  count_job_started();
  post_job_result(done("b"), true);
  EXPECT_TRUE(job_results_waiting());
  EXPECT_EQ(seen(take_job_results()), (std::vector<Seen>{{JobEventKind::Done, "a"}, {JobEventKind::Done, "b"}}));
  EXPECT_FALSE(job_results_waiting());
}

}  // namespace
}  // namespace tavn::settings_window
