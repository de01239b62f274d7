// SPDX-License-Identifier: Apache-2.0
#include "candidate_task/candidate_task.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/address_wait.h"
#include "shared_state/event_hub.h"
#include "threads/named_thread.h"
#include "threads/panic.h"

namespace tavn {

// Runs a worker thread that turns submitted composition copies into finished pages. submit stores
// the newest request under the task lock and moves the wake word; run takes it out, continues the
// copy without the lock, then publishes the page and pushes CandidatesReady if the target pair
// still matches. Readers collect the page through take or take_within. Between requests a
// lookahead job may go to the shared pool, and its ticket is how this task withdraws it. submit,
// stop and the worker move wake_ while holding the lock, so a sleeper that read the word earlier
// wakes and looks again.
std::shared_ptr<CandidateTask> CandidateTask::start(std::shared_ptr<EventHub> hub, std::uint64_t connection_id,
                                                    PageContinuation continuation, LookaheadPlanner planner) {
  auto task =
      std::make_shared<CandidateTask>(std::move(hub), connection_id, std::move(continuation), std::move(planner));
  // The lambda's copy of the pointer keeps the task alive until run returns, which needs a stop;
  // dropping the returned pointer does not end the worker.
  if (!start_named_thread("", [task] { task->run(); })) panic("candidate worker thread could not be started");
  return task;
}

CandidateTask::CandidateTask(std::shared_ptr<EventHub> hub, std::uint64_t connection_id,
                             PageContinuation continuation, LookaheadPlanner planner)
    : hub_(std::move(hub)),
      connection_id_(connection_id),
      continuation_(std::move(continuation)),
      planner_(std::move(planner)) {}

PoisonMutex<CandidateTask::State>::Guard CandidateTask::lock() {
  auto guard = state_.lock();
  // Whoever left it broken ended mid-change: nothing in the record can be trusted any more.
  if (!guard) panic(std::string(kCandidateTaskLockBroken));
  return std::move(*guard);
}

// Only sets the tokens; clearing pending and in_flight is left to the callers and the worker.
// Registered cancel jobs run on the calling thread with the task lock held.
void CandidateTask::cancel_work(State& state) {
  if (state.in_flight) state.in_flight->cancel();
  if (state.pending && state.pending->cancel) state.pending->cancel->cancel();
}

void CandidateTask::cancel_lookahead(State& state) {
  if (!state.lookahead) return;
  // Must be read before the reset. begin_lookahead uses the mark to shrink the depth for the next
  // composition.
  if (!state.lookahead->ended.load() && state.lookahead_backs_off) state.preempted = true;
  state.lookahead->token.cancel();
  state.lookahead.reset();
}

void CandidateTask::look_ahead(const SessionComposition& shown) {
  if (planner_) begin_lookahead(planner_(shown));
}

void CandidateTask::begin_lookahead(std::optional<LookaheadJob> job) {
  auto state = lock();
  begin_lookahead(*state, std::move(job));
}

void CandidateTask::begin_lookahead(State& state, std::optional<LookaheadJob> job) {
  // The job is dropped, not kept for later, when a page is still on order.
  if (!job || state.stop || state.pending || state.busy) return;
  if (state.lookahead && !state.lookahead->ended.load() && state.lookahead_plan == job->plan) return;
  cancel_lookahead(state);
  state.lookahead_plan = std::move(job->plan);
  state.lookahead_backs_off = job->backs_off;
  // The depth moves once per composition, and a mark set by the cancel_lookahead just above
  // already counts. From 12, cut-short work gives 6, 3, 1 and stays at 1; undisturbed work then
  // gives 2, 4, 8, 12.
  if (job->composition != state.lookahead_composition) {
    state.depth = state.preempted ? std::max<std::size_t>(1, state.depth / 2)
                                  : std::min(kPagesAheadLimit, state.depth * 2);
    state.lookahead_composition = job->composition;
    state.preempted = false;
  }
  auto ticket = std::make_shared<LookaheadTicket>();
  state.lookahead = ticket;
  LookaheadPool::shared().run(std::move(ticket), [run = std::move(job->run), depth = state.depth](
                                                     const CancelFlag* cancel) { run(cancel, depth); });
}

void CandidateTask::wake_one() {
  wake_.fetch_add(1);
  wake_.notify_one();
}

void CandidateTask::wake_all() {
  wake_.fetch_add(1);
  wake_.notify_all();
  // std::atomic's notify skips the waiters of take_within, which sleep on the word directly.
  wake_by_address_all(wake_);
}

void CandidateTask::submit(CandidateTaskRequest request) {
  auto state = lock();
  // Has to come before pending is replaced, or the token of the request still waiting would never
  // be set.
  cancel_work(*state);
  // A query with nothing composed (the prediction after a commit) leaves the pages of the next
  // composition's first letters to be made; a key cancels them.
  if (request.composes) cancel_lookahead(*state);
  state->target_set = true;
  state->target_generation = request.generation;
  state->target_revision = request.revision;
  state->published.reset();
  state->pending = std::move(request);
  wake_one();
}

std::shared_ptr<SessionComposition> CandidateTask::take_published(State& state, std::uint64_t generation,
                                                                   std::uint64_t revision) {
  if (!state.target_set || state.target_generation != generation || state.target_revision != revision) {
    return nullptr;
  }
  if (!state.published) return nullptr;
  // Moved out, so a page is handed over once and a second take for the same pair gets null.
  std::shared_ptr<SessionComposition> page = std::move(state.published);
  state.published.reset();
  if (state.published_generation != generation || state.published_revision != revision) return nullptr;
  return page;
}

std::shared_ptr<SessionComposition> CandidateTask::take(std::uint64_t generation, std::uint64_t revision) {
  auto state = lock();
  return take_published(*state, generation, revision);
}

std::shared_ptr<SessionComposition> CandidateTask::take_within(std::uint64_t generation, std::uint64_t revision,
                                                               std::chrono::nanoseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Read before the record is looked at: if the worker finishes between the look and the wait,
    // the word no longer equals seen and the wait returns at once.
    const std::uint32_t seen = wake_.load();
    {
      auto state = lock();
      if (auto page = take_published(*state, generation, revision)) return page;
      const bool coming = state->target_set && state->target_generation == generation &&
                          state->target_revision == revision && (state->busy || state->pending);
      if (!coming) return nullptr;
    }
    const auto now = std::chrono::steady_clock::now();
    // One deadline covers all rounds, and a limit of zero still gets one look at the record.
    if (now >= deadline) return nullptr;
    wait_on_address(wake_, seen, deadline - now);
  }
}

void CandidateTask::cancel() {
  auto state = lock();
  cancel_work(*state);
  cancel_lookahead(*state);
  state->pending.reset();
  state->published.reset();
  state->target_set = false;
}

void CandidateTask::stop() {
  auto state = lock();
  state->stop = true;
  cancel_work(*state);
  cancel_lookahead(*state);
  state->pending.reset();
  state->published.reset();
  wake_one();
}

bool CandidateTask::busy() { return lock()->busy; }

void CandidateTask::run() {
  for (;;) {
    CandidateTaskRequest request;
    {
      auto state = lock();
      if (state->stop) return;
      if (!state->pending) {
        const std::uint32_t seen = wake_.load();
        // Released before the wait, so a submit can take the lock and move the word.
        { auto released = std::move(state); }
        wake_.wait(seen);
        continue;
      }
      // Taking the request and setting busy happen under one lock, so take_within never sees it as
      // neither waiting nor in work and gives up too early.
      request = std::move(*state->pending);
      state->pending.reset();
      state->busy = true;
      state->in_flight = request.cancel;
    }

    continuation_(*request.state);
    // Planned while the copy is the worker's alone: once published, the session takes it apart.
    std::optional<LookaheadJob> ahead =
        planner_ && !request.cancel->cancelled() ? planner_(*request.state) : std::nullopt;

    {
      auto state = lock();
      state->in_flight.reset();
      state->busy = false;
      // The page is stored only below, but a woken waiter must first get the lock and so finds the
      // finished record.
      wake_all();
      // The token is checked besides the pair, because a resubmission with the same numbers
      // cancels this copy without changing the target.
      const bool wanted = !state->stop && !request.cancel->cancelled() && state->target_set &&
                          state->target_generation == request.generation &&
                          state->target_revision == request.revision;
      if (!wanted) continue;
      state->published = std::move(request.state);
      state->published_generation = request.generation;
      state->published_revision = request.revision;
      // Under the task lock: the page, and the work after it, are there before anyone can read
      // the announcement.
      begin_lookahead(*state, std::move(ahead));
      hub_->push_session_event(connection_id_,
                               ServerEvent{server_event::CandidatesReady{request.generation, request.revision}});
    }
  }
}

}  // namespace tavn
