// SPDX-License-Identifier: Apache-2.0
#pragma once
// The threads that make pages between keys for every session of the service: two, at the lowest
// priority, so that they take only time nothing else wants. Each job runs with its own cancel
// token; a job cancelled before it starts is skipped, one cancelled while it runs stops at its
// next check of the token.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "candidate_task/query_cancel.h"
#include "ime_core/base/cancel_flag.h"

namespace tavn {

inline constexpr std::size_t kLookaheadThreads = 2;
// At most this many pages of next keys are made ahead of one key.
inline constexpr std::size_t kPagesAheadLimit = 12;
inline constexpr std::string_view kLookaheadThreadName = "tavn-lookahead";

// What a candidate task runs between keys: the work, given its flag and how many pages ahead it
// may make, for the composition it belongs to.
using LookaheadRun = std::function<void(const CancelFlag* cancel, std::size_t depth)>;
// The same plan asked for again while its job still runs goes on with that job.
struct LookaheadJob {
  std::uint64_t composition = 0;
  std::string plan;
  LookaheadRun run;
  // Whether a key that cuts it short tells that there was no time for it. A job that mostly
  // waits (for a write to land) says nothing of the time between keys.
  bool backs_off = true;
};

// One job handed to the pool: its token, and whether it has ended (run, skipped or stopped).
struct LookaheadTicket {
  QueryCancelToken token;
  std::atomic<bool> ended{false};
};

class LookaheadPool {
 public:
  // The pool of the process, its threads started on first use; it lives until the process ends.
  static LookaheadPool& shared();

  // Queues the job; its ticket ends once it has run or was skipped.
  void run(std::shared_ptr<LookaheadTicket> ticket, std::function<void(const CancelFlag*)> job);
  // Waits until no job is queued or running, at most limit; whether it got there.
  bool wait_idle(std::chrono::nanoseconds limit);
  // How many times the pool has given freed memory back to the system. It does so after a job
  // that ran to its end with nothing queued behind it: a job cut short means a key is being
  // answered, and trimming then would take away the pages its query is about to reuse.
  std::uint64_t times_memory_given_back() const;

 private:
  struct State;
  LookaheadPool();
  void serve();
  bool queue_empty();
  State* state_;
};

// Runs free on a pool thread, or here when it cannot be queued.
void free_between_keys(std::function<void()> free) noexcept;

// A T whose holders may let go of it on a key's path: whichever lets go last, it is freed on a
// pool thread. A composition's memo is many small blocks, and freeing them took over a
// millisecond of a commit's answer.
template <class T>
std::shared_ptr<T> make_freed_between_keys() {
  return std::shared_ptr<T>(new T(), [](T* made) { free_between_keys([made] { delete made; }); });
}

}  // namespace tavn
