// SPDX-License-Identifier: Apache-2.0
#include "window/account_change.h"

#include "store/settings_store.h"
#include "window/account_reload.h"
#include "window/page_data_reload.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {

std::optional<bool> check_account_change(SettingsWindowState& state) {
  auto loaded = load_account_locked(data_paths_in(state.data_dir).account, kWindowAccountWait);
  if (!loaded && loaded.error() == kAccountLockBusy) return std::nullopt;
  // An unreadable file reads as no account, as the page-data load reads it.
  const std::optional<AccountRecord> account = loaded ? std::move(*loaded) : std::nullopt;
  if (state.sign_in_identity == sign_in_identity_of(state.settings.api_base_url, account)) return false;
  reload_page_data(state);
  refresh_page(state);
  if (current_page_id(state) == "sync") {
    if (const auto& overview = page_job_starters().sync_overview) overview(state);
  }
  return true;
}

bool account_changed_check(SettingsWindowState& state) { return check_account_change(state) == true; }

}  // namespace tavn::settings_window
