// SPDX-License-Identifier: Apache-2.0
#pragma once
// A connection catches up with the settings before each request: when the store's version moved
// since the session last looked, the session takes the new snapshot as a new session would.
#include "server/connection.h"

namespace tavn {

// Nothing when the version is the one last seen. An input connection whose preserved keys
// changed has the new list pushed to the host as a server event.
void refresh_session_settings(Connection& connection);

}  // namespace tavn
