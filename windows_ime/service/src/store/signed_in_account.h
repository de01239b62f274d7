// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a user counts as signed in wherever the service asks: the bearer token of the stored
// account, when there is one that may still be sent.
#include <optional>
#include <string>

#include "data_files/wall_clock.h"

namespace tavn {

class SettingsStore;

// The stored token, untrimmed; none when the account lock is broken, nobody is signed in, the
// account is marked signed out, the token is blank or its "exp" is not later than now.
std::optional<std::string> signed_in_account(const SettingsStore& store, const WallClock& clock = system_wall_clock());

}  // namespace tavn
