// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sign-in part of the page-data reload: account.bin's stamp and record, the identity the
// window's offline data belongs to, and the account fields the pages show.
#include <chrono>
#include <optional>
#include <string>

#include "account/account_file.h"

#include "window/window_state.h"

namespace tavn::settings_window {

// How long the window thread waits for another program's hold of the account mutex: a busy
// mutex must not freeze the window, and the next reload reads the file again.
inline constexpr std::chrono::milliseconds kWindowAccountWait{250};

// The sign-in the window's data belongs to: the API base, the stored token and whether it can be
// sent now.
SeenAccountIdentity account_identity_of(const std::string& api_base, const std::optional<AccountRecord>& account);

// The sign-in as account_changed_check compares it (the API base only without an account).
SignInIdentity sign_in_identity_of(const std::string& api_base, const std::optional<AccountRecord>& account);

// Reads account.bin's stamp and, under the account mutex waited for at most wait, its record;
// sets account_file_stamp, account_phone, token_unusable, account_file_unreadable, sign_in_identity
// and the page data's account, signin_read_failed and signin_expired; on a new identity (API base,
// token, token_unusable) records it and runs forget_account_offline_data. While the mutex stays
// held every one of these is left as the previous reload set it, the stamp included, so that the
// account-file watcher still sees the file as changed.
void reload_account(SettingsWindowState& state, std::chrono::milliseconds wait = kWindowAccountWait);

// Drops the offline package status, its message and the status poll's running mark, and the
// offline screenshot test's text, running mark and script; moves the offline and screenshot
// request numbers on and counts the offline one as applied, so that answers still on their way
// for the previous account are ignored.
void forget_account_offline_data(SettingsWindowState& state);

}  // namespace tavn::settings_window
