// SPDX-License-Identifier: Apache-2.0
#pragma once
// The machine's network node name (the stand-in for the name Windows gives in COMPUTERNAME).
#include <optional>
#include <string>

namespace tavn {

// The nodename of uname; none when the call fails or the name is empty.
std::optional<std::string> os_node_name();

}  // namespace tavn
