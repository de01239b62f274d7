// SPDX-License-Identifier: Apache-2.0
#pragma once
// The programs that always start in English whatever the user's list says: those the built-in
// quirk table passes keys through for.
#include <string>
#include <string_view>
#include <vector>

namespace tavn::settings_window {

// The program names of a quirks.json text whose rule has passthrough, in byte order; empty when
// the text does not parse.
std::vector<std::string> passthrough_app_names(std::string_view quirks_json);

// passthrough_app_names of the built-in table.
std::vector<std::string> builtin_english_apps();

}  // namespace tavn::settings_window
