// SPDX-License-Identifier: Apache-2.0
#include "candidate_task/lookahead_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "platform/memory_release.h"
#include "platform/thread_priority.h"
#include "threads/named_thread.h"

namespace tavn {

// Keeps one queue for the process and the threads that drain it. run adds a ticket and its job
// under the mutex and wakes a thread; serve takes the front entry, skips the job if its token is
// cancelled, marks the ticket ended and may give free memory back. queue and running change only
// under the mutex, which is what wait_idle relies on.
struct LookaheadPool::State {
  struct Queued {
    std::shared_ptr<LookaheadTicket> ticket;
    std::function<void(const CancelFlag*)> job;
  };
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable idle;
  std::deque<Queued> queue;
  std::size_t running = 0;
  std::atomic<std::uint64_t> given_back{0};
};

LookaheadPool& LookaheadPool::shared() {
  // Never destroyed: sessions may still hand it work while the process exits.
  static LookaheadPool& pool = *new LookaheadPool();
  return pool;
}

LookaheadPool::LookaheadPool() : state_(new State) {
  for (std::size_t i = 0; i < kLookaheadThreads; ++i) {
    (void)start_named_thread(std::string(kLookaheadThreadName), [this] {
      // Without the idle class the work still runs, only at the priority of the rest.
      (void)make_current_thread_idle();
      serve();
    });
  }
}

void LookaheadPool::run(std::shared_ptr<LookaheadTicket> ticket, std::function<void(const CancelFlag*)> job) {
  {
    std::lock_guard guard(state_->mutex);
    state_->queue.push_back(State::Queued{std::move(ticket), std::move(job)});
  }
  state_->work.notify_one();
}

bool LookaheadPool::wait_idle(std::chrono::nanoseconds limit) {
  std::unique_lock lock(state_->mutex);
  return state_->idle.wait_for(lock, limit, [&] { return state_->queue.empty() && state_->running == 0; });
}

std::uint64_t LookaheadPool::times_memory_given_back() const { return state_->given_back.load(); }

bool LookaheadPool::queue_empty() {
  std::lock_guard guard(state_->mutex);
  return state_->queue.empty();
}

void LookaheadPool::serve() {
  for (;;) {
    State::Queued next;
    {
      std::unique_lock lock(state_->mutex);
      state_->work.wait(lock, [&] { return !state_->queue.empty(); });
      next = std::move(state_->queue.front());
      state_->queue.pop_front();
      // Counted before the lock is released, so wait_idle cannot find an empty queue and zero
      // running while this job is in hand.
      ++state_->running;
    }
    if (!next.ticket->token.cancelled()) next.job(&next.ticket->token.flag);
    next.ticket->ended.store(true);
    // Read before next is emptied, since that lets go of the ticket.
    const bool cut_short = next.ticket->token.cancelled();
    // Destroys the job with all it captured first, so that those blocks are already free when
    // memory is given back.
    next = {};
    if (!cut_short && queue_empty()) {
      release_free_memory();
      state_->given_back.fetch_add(1);
    }
    {
      std::lock_guard guard(state_->mutex);
      --state_->running;
    }
    state_->idle.notify_all();
  }
}

void free_between_keys(std::function<void()> free) noexcept {
  try {
    // free is copied into the job, not moved, so the handler can still call it when making the
    // ticket or queueing throws.
    LookaheadPool::shared().run(std::make_shared<LookaheadTicket>(), [free](const CancelFlag*) { free(); });
  } catch (...) {
    free();
  }
}

}  // namespace tavn
