// SPDX-License-Identifier: Apache-2.0
#pragma once
// The signed-in account in memory: the record under its lock and the two counters by which its
// users tell whether it changed while they worked.
#include <atomic>
#include <cstdint>
#include <optional>

#include "account/account_file.h"
#include "ime_core/base/poison_lock.h"

namespace tavn {

struct AccountState {
  // Absent when no valid account.bin was found.
  PoisonRwLock<std::optional<AccountRecord>> record;
  // Moved whenever the stored token or its signed-out mark changes, or a record comes or goes.
  std::atomic<std::uint64_t> revision{1};
  // Moved whenever the user id of the stored record changes, comes or goes.
  std::atomic<std::uint64_t> user_switches{1};
};

}  // namespace tavn
