#pragma once
// One call on an engine's owner handle as every engine operation makes it: under the model
// ownership lock, its failure read from the call surface's last error, and the writer woken after
// it whatever the outcome, so that a job it queued runs without a signal of its own.
#include <cstdint>
#include <string>
#include <utility>

#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/result.h"

namespace tavn {

// call takes the owner handle and answers the call surface's status code.
template <class Call>
Result<void> owner_call(WriterShared& shared, Call&& call) {
  std::int32_t code = 0;
  {
    auto guard = shared.ownership.lock();
    if (!guard) return fail(std::string(kOwnershipLockBroken));
    code = std::forward<Call>(call)((*guard)->owner);
    // Changed under the lock, so a writer about to sleep sees it; woken once the lock is free, so
    // that it does not wake only to wait for the lock.
    shared.wake.fetch_add(1);
  }
  shared.wake.notify_one();
  if (code != 0) return fail(take_engine_last_error());
  return {};
}

}  // namespace tavn
