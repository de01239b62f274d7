// SPDX-License-Identifier: Apache-2.0
#pragma once
// The offline recognition feature as the settings program shows it, read from the runtime after
// each offline action.
#include <string>
#include <vector>

#include "ipc/messages.h"

namespace tavn {

struct OfflineRuntime;
struct Settings;

// What a service without the runtime answers: state unsupported, repeating message.
OfflineSnapshot unsupported_offline_snapshot(std::string message);

// Taken under the runtime lock. signed_in: whether an account is signed in now; settings give
// the languages chosen for the package.
OfflineSnapshot offline_snapshot(OfflineRuntime& runtime, const Settings& settings, bool signed_in);

}  // namespace tavn
