// SPDX-License-Identifier: Apache-2.0
#include "store/account_refresh.h"

#include "account/account_file.h"
#include "store/account_state.h"

namespace tavn {

void refresh_account_state(SettingsStore& store) {
  {
    auto slot = store.account.record.write();
    if (!slot) return;
    std::optional<AccountRecord> loaded = load_account(store.account_path);
    if (loaded == **slot) return;
    note_account_change(store, **slot, loaded);
    **slot = std::move(loaded);
  }
  notify_account_changed(store);
}

}  // namespace tavn
