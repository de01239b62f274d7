// SPDX-License-Identifier: Apache-2.0
#pragma once
// Words for what is wrong with a JSON text, for the error texts and warnings of readers that turn
// JSON into records: where a parse failed, and what a value was when it was not what was wanted.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"

namespace tavn {

// Line and column (both from 1; the column counts characters) of a byte offset in text.
struct JsonPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
JsonPosition json_position(std::string_view text, std::size_t offset);
// The same with the column counting bytes: for readers whose callers count a line in bytes.
JsonPosition json_byte_position(std::string_view text, std::size_t offset);

// The fault and where: "syntax error at line 3 column 14".
std::string describe_json_error(const JsonError& error, std::string_view text);

// What a value is, for "invalid type: <summary>, expected ...": "null", "boolean `true`",
// "integer `300`", "number `18.0`", "string \"Paper\"" (long strings cut, control characters
// escaped), "array", "object".
std::string json_value_summary(const JsonValue& value);

// A text in double quotes with quotes, backslashes and control characters escaped, cut after 64
// characters with "...".
std::string json_quoted_for_message(std::string_view text);

}  // namespace tavn
