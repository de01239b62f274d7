// SPDX-License-Identifier: Apache-2.0
#pragma once
// Who the application runs as, and the service socket that identity names.
#include <string>
#include <string_view>

namespace tavn::tip {

enum class PrimaryIdentity { Normal = 0, LocalSystem = 1, Unavailable = 2 };

// The user's identifier as the socket's name carries it (the decimal uid); empty when unknown.
std::u16string currentUserSid();

// The system account (uid 0) stands where LocalSystem does: such a process never connects.
PrimaryIdentity primary_identity_of(std::u16string_view sid);
// primary_identity_of(currentUserSid()), learnt once.
PrimaryIdentity primaryIdentity();
// "LocalSystem", "unavailable" or "normal", as the log names them.
std::string_view primary_identity_name(PrimaryIdentity identity);

// The service's socket for this user, the same path the service serves; empty when the runtime
// folder cannot be used.
std::u16string tip_pipe_name();

}  // namespace tavn::tip
