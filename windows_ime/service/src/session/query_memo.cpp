// SPDX-License-Identifier: Apache-2.0
#include "session/query_memo.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "candidate_task/lookahead_pool.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "session/input_session.h"

namespace tavn {

// Keeps one composition's memo behind a timed mutex and lends it out through leases.
// keep_query_memo compares the stored identity and engine with the session's state and replaces
// the memo when either differs. A lease shares ownership, so dropping the session's reference does
// not destroy a memo that a query still holds.
struct ChineseQueryMemo {
  std::uint64_t composition_identity = 0;
  const NativeEngine* engine = nullptr;
  std::timed_mutex mutex;
  std::atomic<std::uint32_t> waiting{0};
  CompositionMemo memo;
};

void keep_query_memo(SessionComposition& state) {
  const bool wanted = state.language == Language::Zh && state.engine && !state.composing.empty() &&
                      !state.association && !state.password_copy;
  if (!wanted) {
    state.query_memo.reset();
    return;
  }
  const ChineseQueryMemo* memo = state.query_memo.get();
  if (memo != nullptr && memo->composition_identity == state.composition_identity &&
      memo->engine == state.engine.get()) {
    return;
  }
  state.query_memo = new_query_memo(state.composition_identity, state.engine.get());
}

std::shared_ptr<ChineseQueryMemo> new_query_memo(std::uint64_t composition_identity, const NativeEngine* engine) {
  auto made = make_freed_between_keys<ChineseQueryMemo>();
  made->composition_identity = composition_identity;
  made->engine = engine;
  return made;
}

QueryMemoLease::QueryMemoLease(std::shared_ptr<ChineseQueryMemo> memo, Wait wait) : memo_(std::move(memo)) {
  if (!memo_) return;
  held_ = memo_->mutex.try_lock();
  if (held_ || wait == Wait::no) return;
  // Counted before the timed wait, so that the holder's wanted() can see it, and withdrawn
  // afterwards whether or not the lock was gained.
  memo_->waiting.fetch_add(1);
  held_ = memo_->mutex.try_lock_for(kQueryMemoWait);
  memo_->waiting.fetch_sub(1);
}

QueryMemoLease::~QueryMemoLease() {
  if (held_) memo_->mutex.unlock();
}

// Null covers both a missing memo and a lock not gained; the pointer is good only while this lease
// lives.
CompositionMemo* QueryMemoLease::memo() const { return held_ ? &memo_->memo : nullptr; }

bool QueryMemoLease::wanted() const { return held_ && memo_->waiting.load() > 0; }

}  // namespace tavn
