// SPDX-License-Identifier: Apache-2.0
#pragma once
// The stored login as every account-bound job of the settings program reads it: the token it may
// send, the user it names, and the text a failed API call shows.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "account/account_file.h"
#include "net/api_error.h"

namespace tavn::settings_control {

// The usable access token of account.bin (read under the account mutex); none without a file, for
// one that does not read, a busy mutex or a token that is not usable now.
std::optional<std::string> load_account_state(std::chrono::milliseconds wait = kAccountMutexWait);

// The user id in the payload of the stored login's token, whatever its mark or expiry. The
// payload is not verified: the id is a hint for the service, and the server checks the token on
// every call.
std::optional<std::uint64_t> load_account_session(std::chrono::milliseconds wait = kAccountMutexWait);

// The text a user is shown for error.
std::string api_error_text(ApiError error);

}  // namespace tavn::settings_control
