// SPDX-License-Identifier: Apache-2.0
#pragma once
// One call on an engine's owner handle as every engine operation makes it: under the model
// ownership lock, its failure read from the call surface's last error, and the writer woken after
// it whenever a change is left pending, so that a job it queued runs without a signal of its own.
// Reads leave nothing to take; waking the writer for them (several times a key) only made it
// take this lock between the key's own calls.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/result.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {

// Whether the writer may have something to take. A failed read (a closed owner) counts as
// pending, which wakes the writer as every call did before.
inline bool changes_left_pending(const EngineOwner* owner) {
  std::uint32_t pending = 1;
  if (owner_changes_pending_call(owner, &pending) != 0) {
    (void)take_engine_last_error();
    return true;
  }
  return pending != 0;
}

// call takes the owner handle and answers the call surface's status code.
template <class Call>
Result<void> owner_call(WriterShared& shared, Call&& call) {
  std::optional<std::string> failure;
  bool pending = true;
  {
    auto guard = shared.ownership.lock();
    if (!guard) return fail(std::string(kOwnershipLockBroken));
    if (std::forward<Call>(call)((*guard)->owner) != 0) failure = take_engine_last_error();
    pending = changes_left_pending((*guard)->owner);
    // Changed under the lock, so a writer about to sleep sees it; woken once the lock is free, so
    // that it does not wake only to wait for the lock.
    if (pending) shared.wake.fetch_add(1);
  }
  if (pending) shared.wake.notify_one();
  if (failure) return fail(std::move(*failure));
  return {};
}

}  // namespace tavn
