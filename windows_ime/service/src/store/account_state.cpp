// SPDX-License-Identifier: Apache-2.0
#include "store/account_state.h"

#include "platform/file_stamp.h"

namespace tavn {

namespace {

std::optional<std::uint64_t> user_id_of(const std::optional<AccountRecord>& record) {
  if (!record) return std::nullopt;
  std::optional<AccountIdentity> identity = token_user_id(record->access_token, 0);
  if (!identity) return std::nullopt;
  return identity->user_id;
}

bool same_identity(const AccountIdentity& a, const AccountIdentity& b) {
  return a.user_id == b.user_id && a.revision == b.revision && a.access_token == b.access_token;
}

}  // namespace

std::optional<AccountIdentity> current_account_identity(const SettingsStore& store) {
  auto slot = store.account.record.read();
  if (!slot || !**slot) return std::nullopt;
  return token_user_id((**slot)->access_token, store.account.revision.load());
}

std::optional<std::uint64_t> current_account_user_id(const SettingsStore& store) {
  std::optional<AccountRecord> stored = load_account(store.account_path);
  if (stored && stored->signed_out) return std::nullopt;
  return user_id_of(stored);
}

Result<AccountAccess> current_account_state(const SettingsStore& store, const AccountIdentity& remembered) {
  auto slot = store.account.record.read();
  if (!slot) return fail(std::string(kAccountStateUnavailable));
  if (**slot) {
    std::optional<AccountIdentity> now = token_user_id((**slot)->access_token, store.account.revision.load());
    if (now && same_identity(*now, remembered)) return AccountAccess(std::move(*slot));
  }
  return fail(std::string(kAccountSwitched));
}

void note_account_change(SettingsStore& store, const std::optional<AccountRecord>& old,
                         const std::optional<AccountRecord>& next) {
  const std::optional<std::uint64_t> old_user = user_id_of(old);
  const std::optional<std::uint64_t> next_user = user_id_of(next);
  if (old_user != next_user) store.account.user_switches.fetch_add(1);
  const bool unchanged = (!old && !next) || (old && next && old->access_token == next->access_token &&
                                              old->signed_out == next->signed_out);
  if (!unchanged) store.account.revision.fetch_add(1);
}

void notify_account_changed(SettingsStore& store) {
  store.change_counter.fetch_add(1);
  const FileStamp stamp = file_stamp(store.account_path);
  if (auto watch = store.watch.lock()) (*watch)->account = stamp;
  auto registered = store.sync_signal.read();
  if (registered && **registered) signal_sync_account_changed(***registered);
}

void sign_out_rejected_token(SettingsStore& store, const AccountIdentity& rejected) {
  {
    auto slot = store.account.record.write();
    if (!slot || !**slot) return;
    std::optional<AccountIdentity> stored = token_user_id((**slot)->access_token, store.account.revision.load());
    if (!stored || !same_identity(*stored, rejected)) return;

    std::optional<AccountRecord> next;
    auto marked = mark_account_signed_out(store.account_path, (**slot)->access_token);
    if (marked) {
      next = load_account(store.account_path);
    } else {
      store.log.write(LogLevel::Warn, marked.error());
      next = **slot;
      next->signed_out = true;
    }
    note_account_change(store, **slot, next);
    **slot = std::move(next);
  }
  notify_account_changed(store);
}

}  // namespace tavn
