// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the service does with its account: the identity taken before a request, the check that the
// account is still the same when the answer comes back, and the sign-out after a server refused the
// token.
#include <cstdint>
#include <optional>
#include <string_view>

#include "account/account_slot.h"
#include "account/account_token.h"
#include "ime_core/base/result.h"
#include "store/settings_store.h"

namespace tavn {

inline constexpr std::string_view kAccountStateUnavailable = "账号状态不可用";
inline constexpr std::string_view kAccountSwitched = "账号已切换，请重试";

// Read access to the stored record, held for as long as the caller keeps it.
class AccountAccess {
 public:
  const AccountRecord& record() const { return **guard_; }
  const AccountRecord* operator->() const { return &record(); }

 private:
  friend Result<AccountAccess> current_account_state(const SettingsStore&, const AccountIdentity&);
  using Guard = PoisonRwLock<std::optional<AccountRecord>>::ReadGuard;
  explicit AccountAccess(Guard guard) : guard_(std::move(guard)) {}
  Guard guard_;
};

// The stored record's identity at the current revision; none when the slot is broken or empty or
// its token carries no user id.
std::optional<AccountIdentity> current_account_identity(const SettingsStore& store);

// The user id of the login stored in the account file now, read from disk rather than from the
// state in memory; none when no login can be loaded, it is marked signed out or its token carries
// no user id.
std::optional<std::uint64_t> current_account_user_id(const SettingsStore& store);

// The stored record while it is still the account of remembered (same user id, revision and
// token), else "账号状态不可用" (slot broken) or "账号已切换，请重试".
Result<AccountAccess> current_account_state(const SettingsStore& store, const AccountIdentity& remembered);

// Moves the counters for replacing old by next; the caller holds the slot's write lock.
void note_account_change(SettingsStore& store, const std::optional<AccountRecord>& old,
                         const std::optional<AccountRecord>& next);

// After a new record is stored and the lock released: the change counter, the file's stamp, and
// the sync worker told.
void notify_account_changed(SettingsStore& store);

// A server refused the token of rejected: unless the account changed since, the record is marked
// signed out in the file and in memory (in memory only, with a WARN, when the file cannot be
// rewritten).
void sign_out_rejected_token(SettingsStore& store, const AccountIdentity& rejected);

}  // namespace tavn
