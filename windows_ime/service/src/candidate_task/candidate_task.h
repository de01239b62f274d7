// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate worker of one connection. The session hands it a copy of its composition with the
// (binding generation, query revision) it was made for; the worker continues the copy on its own
// thread and keeps the result as the published page, announced with CandidatesReady for exactly
// that pair. A newer request, a cancel or a stop cancels the copy in flight, whose result is then
// dropped. The task lock is taken before the hub's, never the other way.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "candidate_task/query_cancel.h"
#include "candidate_task/lookahead_pool.h"
#include "ime_core/base/poison_lock.h"

namespace tavn {

struct SessionComposition;
class EventHub;

inline constexpr std::string_view kCandidateTaskLockBroken = "candidate task lock broken";

// Continues a copied composition in place: runs its query and builds its rows.
using PageContinuation = std::function<void(SessionComposition& state)>;
// The work between keys after a composition's page was shown, if any.
using LookaheadPlanner = std::function<std::optional<LookaheadJob>(const SessionComposition& shown)>;

struct CandidateTaskRequest {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  // The copy's own query token, which cancelling the copy sets.
  std::shared_ptr<QueryCancelToken> cancel;
  std::shared_ptr<SessionComposition> state;
  // Whether the composition has keys; a query with none (the prediction after a commit) leaves
  // the work between keys running.
  bool composes = true;
};

class CandidateTask {
 public:
  // The worker starts at once and holds the task, the hub and the connection id until it ends.
  static std::shared_ptr<CandidateTask> start(std::shared_ptr<EventHub> hub, std::uint64_t connection_id,
                                              PageContinuation continuation, LookaheadPlanner planner = {});

  CandidateTask(std::shared_ptr<EventHub> hub, std::uint64_t connection_id, PageContinuation continuation,
                LookaheadPlanner planner = {});
  CandidateTask(const CandidateTask&) = delete;
  CandidateTask& operator=(const CandidateTask&) = delete;

  // Cancels whatever is in flight or waiting, and the work between keys unless the request's
  // composition has nothing composed, sets the target to the request's pair, drops the published
  // page and wakes the worker.
  void submit(CandidateTaskRequest request);
  // Hands the pool the work between keys that follows the shown page, in place of the last; nothing
  // while a page is asked for or while the last job of the same plan still runs. The worker calls
  // it for each page it publishes; the session, once the answer with a page it showed at once is
  // out. A composition whose work was cut short by a key makes half as many pages ahead for the
  // next one; one that was not makes twice as many, up to the limit.
  void look_ahead(const SessionComposition& shown);
  // The page published for exactly (generation, revision); a stored page of other numbers is
  // dropped, anything else is left as it is.
  std::shared_ptr<SessionComposition> take(std::uint64_t generation, std::uint64_t revision);
  // The same, waiting at most limit while that page is still being made; none at once when the
  // task works for another pair or has nothing in hand.
  std::shared_ptr<SessionComposition> take_within(std::uint64_t generation, std::uint64_t revision,
                                                  std::chrono::nanoseconds limit);
  // Cancels the work in flight and waiting, drops the published page and clears the target.
  void cancel();
  // The same, and the worker ends.
  void stop();

  // The word the worker sleeps on; moved whenever the worker or a waiter must look again.
  const std::atomic<std::uint32_t>& wake_word() const { return wake_; }
  bool busy();

 private:
  struct State {
    bool target_set = false;
    std::uint64_t target_generation = 0;
    std::uint64_t target_revision = 0;
    std::optional<CandidateTaskRequest> pending;
    std::shared_ptr<QueryCancelToken> in_flight;
    std::uint64_t published_generation = 0;
    std::uint64_t published_revision = 0;
    std::shared_ptr<SessionComposition> published;
    bool busy = false;
    bool stop = false;
    std::shared_ptr<LookaheadTicket> lookahead;
    std::uint64_t lookahead_composition = 0;
    std::string lookahead_plan;
    bool lookahead_backs_off = true;
    bool preempted = false;
    std::size_t depth = kPagesAheadLimit;
  };

  PoisonMutex<State>::Guard lock();
  // take under the lock already held.
  static std::shared_ptr<SessionComposition> take_published(State& state, std::uint64_t generation,
                                                            std::uint64_t revision);
  static void cancel_work(State& state);
  static void cancel_lookahead(State& state);
  void begin_lookahead(std::optional<LookaheadJob> job);
  // Under the task lock.
  static void begin_lookahead(State& state, std::optional<LookaheadJob> job);
  void wake_one();
  void wake_all();
  // publish_candidate_page: the worker's loop, until stop.
  void run();

  const std::shared_ptr<EventHub> hub_;
  const std::uint64_t connection_id_;
  const PageContinuation continuation_;
  const LookaheadPlanner planner_;
  PoisonMutex<State> state_;
  std::atomic<std::uint32_t> wake_{0};
};

}  // namespace tavn
