// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/writer_calls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "writer_fixture.h"

namespace tavn {
namespace {

using testdata::create_volatile_owner;
using testdata::EngineSlot;
using testdata::last_error_text;
using testdata::OwnerSlot;
using testdata::ResultCopy;
using testdata::run_front_job;
using testdata::WorkSlot;

// These tests walk a job through take, prepare, publish, finalize and acknowledge, and check what
// each step refuses. A step that succeeds empties its input slot and fills its output slot; a
// refused one leaves the work usable for a correct call. The jobs are flushes, queued by this
// helper, since they need no user model. The last test covers the projection budget on its own,
// with a clock it moves by hand.
std::uint64_t queue_flush(EngineOwner& owner) {
  std::uint64_t sequence = 0;
  EXPECT_EQ(flush_owner_call(&owner, &sequence), 0) << last_error_text();
  return sequence;
}

TEST(WriterProtocol, StepsRefuseWhatIsNotTheirs) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  WorkSlot<WriterWork> work;
  EXPECT_EQ(take_writer_work(&owner, &work.record), 1) << "empty queue";
  EXPECT_EQ(work.record, nullptr);
  EXPECT_EQ(take_writer_work(nullptr, &work.record), -1);
  EXPECT_EQ(last_error_text(), "null owner");

  // Two jobs are queued so that one is still waiting while the first is in flight.
  queue_flush(owner);
  queue_flush(owner);
  ASSERT_EQ(take_writer_work(&owner, &work.record), 0);
  WriterWork* const taken = work.record;
  // An output slot that already holds a record is refused, so the earlier record is not
  // overwritten and lost.
  EXPECT_EQ(take_writer_work(&owner, &work.record), -1) << "a full output slot";
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  WorkSlot<WriterWork> second;
  // The answer is 1, as for an empty queue, although a job waits: an owner has one flight at a
  // time.
  EXPECT_EQ(take_writer_work(&owner, &second.record), 1) << "a job is in flight";
  EXPECT_EQ(owner.queue.size(), 1u);

  WorkSlot<PreparedWork> prepared;
  // Not a number, below 0, above 1 and infinity are all refused without consuming the work. The
  // upper bound 1.0 itself is accepted further down.
  for (double decay : {std::nan(""), -0.5, 1.5, HUGE_VAL}) {
    EXPECT_EQ(prepare_writer_work(&work.record, decay, 10, 10, &prepared.record), -1) << decay;
    EXPECT_EQ(last_error_text(), "invalid decay");
    EXPECT_EQ(work.record, taken);
    EXPECT_FALSE(work.record->consumed);
  }
  EXPECT_EQ(prepare_writer_work(&second.record, 0.5, 10, 10, &prepared.record), -1);
  EXPECT_EQ(last_error_text(), "null or consumed work");
  ASSERT_EQ(prepare_writer_work(&work.record, 1.0, 10, 10, &prepared.record), 0);
  EXPECT_EQ(work.record, nullptr);
  // An empty slot of its own, because the filled one would be refused for a different reason.
  WorkSlot<PreparedWork> unused_prepared;
  EXPECT_EQ(prepare_writer_work(&work.record, 0.0, 10, 10, &unused_prepared.record), -1) << "a consumed slot";
  EXPECT_EQ(last_error_text(), "null or consumed work");

  // Another owner's flight is refused, and the work stays usable for its own.
  OwnerSlot other_slot;
  create_volatile_owner(other_slot);
  WorkSlot<PublishedWork> published;
  // The status is -3 here, against -1 for a bad argument, and the prepared record survives for its
  // own owner.
  EXPECT_EQ(publish_prepared_work(other_slot.owner, &prepared.record, &published.record), -3);
  EXPECT_EQ(last_error_text(), "prepared work belongs to another owner or flight");
  ASSERT_NE(prepared.record, nullptr);
  ASSERT_EQ(publish_prepared_work(&owner, &prepared.record, &published.record), 0);
  // Both arguments are wrong now, the input consumed and the output full, and the output is the
  // one reported. The next call has an empty output and so reaches the complaint about the input.
  EXPECT_EQ(publish_prepared_work(&owner, &prepared.record, &published.record), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  WorkSlot<PublishedWork> unused;
  EXPECT_EQ(publish_prepared_work(&owner, &prepared.record, &unused.record), -1);
  EXPECT_EQ(last_error_text(), "null owner or prepared work");
  EXPECT_EQ(owner.flight, WriterFlight::Published);

  WorkSlot<FinalizedWork> finalized;
  // Finalizing takes no owner, which is why the writer loop can do it without holding the owner's
  // mutex.
  ASSERT_EQ(finalize_writer_work(&published.record, &finalized.record), 0);
  WorkSlot<FinalizedWork> again;
  EXPECT_EQ(finalize_writer_work(&published.record, &again.record), -1);
  EXPECT_EQ(last_error_text(), "null or consumed finalization");

  WriterResult* result = nullptr;
  // The other owner has no such flight, so the acknowledgement is out of order for it; the
  // finalized record stays valid for the right owner.
  EXPECT_EQ(acknowledge_writer_work(other_slot.owner, &finalized.record, &result), -3);
  EXPECT_EQ(last_error_text(), "engine owner: WrongOrder");
  EXPECT_EQ(acknowledge_writer_work(&owner, nullptr, &result), -1);
  EXPECT_EQ(last_error_text(), "null owner or finished work");
  ASSERT_EQ(acknowledge_writer_work(&owner, &finalized.record, &result), 0);
  EXPECT_EQ(finalized.record, nullptr);
  EXPECT_EQ(result->sequence, 1u);
  // Only the acknowledgement ends the flight; after publishing it still stood at Published.
  EXPECT_EQ(owner.flight, WriterFlight::Idle);
  free_writer_result(&result);
  EXPECT_EQ(result, nullptr);
  // Freeing an emptied slot, or passing no slot, does nothing.
  free_writer_result(&result);
  free_writer_result(nullptr);
}

// Sequences of a new owner start at 1 and rise by one with each job, and the queue is worked off
// from the front.
TEST(WriterProtocol, JobsAreAcknowledgedInSequenceOrder) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  for (int i = 0; i < 3; ++i) queue_flush(owner);
  for (std::uint64_t expected = 1; expected <= 3; ++expected) {
    const std::optional<ResultCopy> result = run_front_job(owner);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->sequence, expected);
  }
  WorkSlot<WriterWork> work;
  EXPECT_EQ(take_writer_work(&owner, &work.record), 1);
}

TEST(ProjectionBudget, CountsStepsAndTimeFromItsStart) {
  auto now = std::chrono::steady_clock::time_point{};
  // The clock reads the local variable by reference, so the test decides how much time passes and
  // never sleeps.
  const MonotonicClock clock = [&] { return now; };
  ProjectionBudget budget = make_projection_budget(5, 2, clock);
  EXPECT_TRUE(projection_budget_next(budget).has_value());
  EXPECT_TRUE(projection_budget_next(budget).has_value());
  // The third step exceeds the limit of 2, and a refused step is not counted: steps_used stays at
  // 2.
  EXPECT_EQ(projection_budget_next(budget).error(), "projection resource budget exhausted");
  EXPECT_EQ(budget.steps_used, 2u);

  ProjectionBudget timed = make_projection_budget(5, 100, clock);
  // The limit of 5 milliseconds is exclusive: 4999 microseconds after the start still pass, 5000
  // do not.
  now += std::chrono::microseconds(4999);
  EXPECT_TRUE(projection_budget_next(timed).has_value());
  now += std::chrono::microseconds(1);
  EXPECT_FALSE(projection_budget_next(timed).has_value());
  EXPECT_FALSE(projection_budget_next(timed).has_value()) << "never reset by failing";

  // A budget of zero time is used up at its start, even though no time has passed and all 100
  // steps are left.
  ProjectionBudget none = make_projection_budget(0, 100, clock);
  EXPECT_FALSE(projection_budget_next(none).has_value());
}

}  // namespace
}  // namespace tavn
