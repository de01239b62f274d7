// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file picker's filter: which names a pattern list such as "*.txt;*.tsv" lets through. "*"
// stands for any run of characters, "?" for one; letters match in either ASCII case, as the
// Windows dialogs match; "*.*" and "*" take every name. Pure.
#include <string_view>

namespace tavn::settings_platform {

// patterns: ";"-separated, blanks around each ignored; a list with no pattern in it takes every name.
bool matches_file_patterns(std::string_view name, std::string_view patterns);

// One pattern against the name; linear in their product, whatever the stars.
bool matches_file_pattern(std::string_view name, std::string_view pattern);

}  // namespace tavn::settings_platform
