// SPDX-License-Identifier: Apache-2.0
#include "store/signed_in_account.h"

#include "account/account_token.h"
#include "ime_core/base/utf8.h"
#include "store/settings_store.h"

namespace tavn {

// Holds the account record's read lock while it tests the record and yields none at the first
// failed check.
std::optional<std::string> signed_in_account(const SettingsStore& store, const WallClock& clock) {
  auto slot = store.account.record.read();
  if (!slot || !**slot) return std::nullopt;
  const AccountRecord& record = ***slot;
  // Trimming serves this blank test alone; the record goes on unchanged.
  if (trim_unicode_white_space(record.access_token).empty()) return std::nullopt;
  return usable_access_token(record, clock());
}

}  // namespace tavn
