// SPDX-License-Identifier: Apache-2.0
#pragma once
// The standard JSON string literal of the service's own files and records: the two-character
// escapes (\" \\ \b \f \n \r \t), other characters below U+0020 as \u00xx (lower case), every other
// byte as it is, so text outside ASCII stays UTF-8.
#include <string>
#include <string_view>

namespace tavn {

void append_json_string(std::string& out, std::string_view text);

}  // namespace tavn
