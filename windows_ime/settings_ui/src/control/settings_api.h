// SPDX-License-Identifier: Apache-2.0
#pragma once
// The API client of the settings program's jobs: a new agent per job whose language header follows
// the program's interface language at each request, trusting TAVN_EXTRA_CA_FILE's roots besides
// the system's, and refusing any address that is not https (http to this machine only) before
// anything is sent.
#include <optional>
#include <string>
#include <string_view>

#include "net/api_client.h"

namespace tavn::settings_control {

// An empty token counts as none: the requests then go without Authorization.
ApiClient settings_api_client(std::string_view api_base, std::optional<std::string> token);

}  // namespace tavn::settings_control
