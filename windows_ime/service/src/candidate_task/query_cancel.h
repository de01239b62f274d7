#pragma once
// The cancellation token of a session's current candidate query: the engine work of that query
// reads it and stops once it is set. A reset cancels it; the next query takes a fresh one.
#include <memory>

#include "ime_core/base/cancel_flag.h"

namespace tavn {

struct QueryCancelToken {
  CancelFlag flag{0};
  void cancel() { flag.store(1, std::memory_order_relaxed); }
  bool cancelled() const { return is_cancelled(&flag); }
};

// The per-connection worker that finishes candidate pages.
class CandidateTask;

}  // namespace tavn
