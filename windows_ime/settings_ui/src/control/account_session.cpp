// SPDX-License-Identifier: Apache-2.0
#include "control/account_session.h"

#include "account/account_token.h"
#include "ime_core/base/utf8.h"
#include "settings_file/data_file_paths.h"

namespace tavn::settings_control {

std::optional<std::string> load_account_state(std::chrono::milliseconds wait) {
  const std::optional<AccountRecord> stored = load_account(settings_file::account_bin_path(), wait);
  if (!stored) return std::nullopt;
  return usable_access_token(*stored, std::chrono::system_clock::now());
}

std::optional<std::uint64_t> load_account_session(std::chrono::milliseconds wait) {
  const std::optional<AccountRecord> stored = load_account(settings_file::account_bin_path(), wait);
  if (!stored) return std::nullopt;
  const std::optional<AccountIdentity> identity = token_user_id(stored->access_token, 0);
  if (!identity) return std::nullopt;
  return identity->user_id;
}

std::string api_error_text(ApiError error) { return net_error_text(error); }

}  // namespace tavn::settings_control
