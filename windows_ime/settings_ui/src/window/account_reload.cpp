// SPDX-License-Identifier: Apache-2.0
#include "window/account_reload.h"

#include <optional>
#include <string>

#include "account/account_file.h"
#include "account/account_token.h"
#include "ime_core/base/utf8.h"
#include "store/settings_store.h"

namespace tavn::settings_window {
namespace {

void show_account(SettingsWindowState& state, const std::optional<AccountRecord>& account) {
  settings_model::PageData& data = state.page_data;
  data.account.reset();
  if (account) data.account = settings_model::AccountSummary{.label = account->phone_masked, .detail = {}};
  data.signin_read_failed = state.account_file_unreadable;
  data.signin_expired = state.token_unusable;
}

}  // namespace

SeenAccountIdentity account_identity_of(const std::string& api_base, const std::optional<AccountRecord>& account) {
  return SeenAccountIdentity{
      .api_base = api_base,
      .access_token = account ? std::optional<std::string>(account->access_token) : std::nullopt,
      .token_unusable = account && !usable_access_token(*account, std::chrono::system_clock::now())};
}

SignInIdentity sign_in_identity_of(const std::string& api_base, const std::optional<AccountRecord>& account) {
  if (!account) return SignInIdentity{.api_base = api_base, .user_id = std::nullopt, .token_present = false};
  const std::optional<AccountIdentity> token = token_user_id(account->access_token, 0);
  return SignInIdentity{
      .api_base = std::nullopt,
      .user_id = token ? std::optional<std::uint64_t>(token->user_id) : std::nullopt,
      .token_present = !account->signed_out && !trim_unicode_white_space(account->access_token).empty()};
}

void reload_account(SettingsWindowState& state, std::chrono::milliseconds wait) {
  const std::filesystem::path path = data_paths_in(state.data_dir).account;
  const FileStamp stamp = file_stamp(path);
  auto loaded = load_account_locked(path, wait);
  if (!loaded && loaded.error() == kAccountLockBusy) return;
  // A mutex that cannot be had at all reads as no account, as for every other reader.
  const std::optional<AccountRecord> account = loaded ? std::move(*loaded) : std::nullopt;

  state.account_file_stamp = stamp;
  state.account_phone = account ? std::optional<std::string>(account->phone_masked) : std::nullopt;
  SeenAccountIdentity seen = account_identity_of(state.settings.api_base_url, account);
  state.token_unusable = seen.token_unusable;
  state.sign_in_identity = sign_in_identity_of(state.settings.api_base_url, account);
  if (state.account_identity != seen) {
    state.account_identity = std::move(seen);
    forget_account_offline_data(state);
  }
  state.account_file_unreadable = !account && stamp.present;
  show_account(state, account);
}

void forget_account_offline_data(SettingsWindowState& state) {
  settings_model::PageData& data = state.page_data;
  data.offline_status.reset();
  data.offline_status_error.clear();
  state.jobs.offline_refreshing = false;
  data.capture_result.reset();
  data.capture_busy = false;
  data.capture_result_language = settings_model::PageData{}.capture_result_language;
  state.jobs.offline_request += 1;
  state.jobs.screenshot_request += 1;
  state.jobs.offline_applied_request = state.jobs.offline_request;
}

}  // namespace tavn::settings_window
