// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the sign-in changed under the window, for instance by another program signing out: the
// identity account.bin gives now against the one the last page-data load saw.
#include <optional>

#include "window/window_state.h"

namespace tavn::settings_window {

// Reads account.bin; when the sign-in it gives (sign_in_identity_of) differs from the one seen at
// the last page-data load, the page data is reloaded, the page rebuilt and the sync page's
// overview asked for again while it is shown: true. None while another program holds the account
// mutex, when nothing can be told.
std::optional<bool> check_account_change(SettingsWindowState& state);

// check_account_change with a busy mutex read as no change.
bool account_changed_check(SettingsWindowState& state);

}  // namespace tavn::settings_window
