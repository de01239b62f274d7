// SPDX-License-Identifier: Apache-2.0
#pragma once
// Flags kept by name, as the pages keep which of a list's entries are ticked.
#include <map>
#include <string>
#include <string_view>

namespace tavn::settings_shell {

// Sets the flag of the entry named key (compared byte for byte) to value; a name that is not in
// the map adds nothing and changes nothing.
void lookup_by_name(std::map<std::string, bool>& flags, std::string_view key, bool value);

}  // namespace tavn::settings_shell
