// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tokens of the JSON grammar as every reader of this module reads them, so that the tree
// parser and the cursor accept the same texts and decode strings to the same bytes.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"

namespace tavn::json_lexing {

inline bool is_space(char c) { return is_json_space(c); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Past the run of digits at `at`, eight bytes at a time while there are eight.
const char* skip_digits(const char* at, const char* end);

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? at `at`: where it ends, or where a digit is
// missing (not ok). A digit right after a leading "0" is left over and refused by the next step.
struct NumberScan {
  const char* end;
  bool ok;
};
NumberScan scan_number(const char* at, const char* end);

// From just after the opening quotation mark at `pos`: the decoded bytes appended to `out` and
// `pos` just past the closing mark; or false, `pos` where the fault was found and its kind.
bool read_string(std::string_view text, std::size_t& pos, std::string& out, JsonErrorKind& fault);

// "true", "false" or "null" at `pos`: its length, or 0 for none of them.
std::size_t literal_length(std::string_view text, std::size_t pos);

}  // namespace tavn::json_lexing
