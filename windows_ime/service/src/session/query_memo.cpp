#include "session/query_memo.h"

#include <mutex>
#include <utility>

#include "ime_core/realtime_product/composition_memo.h"
#include "session/input_session.h"

namespace tavn {

struct ChineseQueryMemo {
  std::uint64_t composition_identity = 0;
  const NativeEngine* engine = nullptr;
  std::mutex mutex;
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
  auto made = std::make_shared<ChineseQueryMemo>();
  made->composition_identity = state.composition_identity;
  made->engine = state.engine.get();
  state.query_memo = std::move(made);
}

QueryMemoLease::QueryMemoLease(std::shared_ptr<ChineseQueryMemo> memo) : memo_(std::move(memo)) {
  if (memo_) held_ = memo_->mutex.try_lock();
}

QueryMemoLease::~QueryMemoLease() {
  if (held_) memo_->mutex.unlock();
}

CompositionMemo* QueryMemoLease::memo() const { return held_ ? &memo_->memo : nullptr; }

}  // namespace tavn
