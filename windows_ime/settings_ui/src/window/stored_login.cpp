// SPDX-License-Identifier: Apache-2.0
#include "window/stored_login.h"

#include <chrono>

#include "account/account_file.h"
#include "account/account_token.h"
#include "store/settings_store.h"

namespace tavn::settings_window {
namespace {

// A busy account file must not hold the window up: the action then counts as signed out.
constexpr std::chrono::milliseconds kWindowThreadAccountWait{250};

}  // namespace

std::optional<std::uint64_t> stored_login_user_id(const std::filesystem::path& data_dir) {
  const std::optional<AccountRecord> record = load_account(data_paths_in(data_dir).account, kWindowThreadAccountWait);
  if (!record) return std::nullopt;
  const std::optional<AccountIdentity> identity = token_user_id(record->access_token, 0);
  if (!identity) return std::nullopt;
  return identity->user_id;
}

}  // namespace tavn::settings_window
