// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fault words of the readers whose peers word a fault by what was found and what was
// expected: "invalid type: floating point `24.0`, expected u32", "trailing characters at line 1
// column 13". Numbers are told apart as such a peer reads them: an unsigned 64-bit integer, a
// negative signed 64-bit integer, or else floating point (a fraction, an exponent, -0, or an
// integer outside both ranges). Columns count bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"

namespace tavn {

enum class JsonNumberClass { unsigned_integer, negative_integer, floating_point };

// A number with its value as its class holds it: the unsigned or the negative integer, read once.
struct JsonClassedNumber {
  JsonNumberClass number_class = JsonNumberClass::floating_point;
  std::uint64_t unsigned_value = 0;
  std::int64_t negative_value = 0;
};

JsonClassedNumber classify_json_number(const JsonValue& number);
JsonNumberClass json_number_class(const JsonValue& number);

// What a value was: "null", "boolean `true`", "integer `-7`", "floating point `24.0`" (the
// shortest digits that read back, with ".0" when integral), "string \"a\\\"b\"" (the whole text,
// escaped), "sequence", "map".
std::string json_found_words(const JsonValue& value);

// "invalid type: <found>, expected <expected>".
std::string json_invalid_type(const JsonValue& value, std::string_view expected);

// " at line L column C", C counting the bytes of that line up to the byte at `offset`, included.
std::string json_at_byte(std::string_view text, std::size_t offset);

// The offset of the first byte at or after `at` that is not JSON whitespace.
std::size_t json_skip_space(std::string_view text, std::size_t at);

// Where each key of an object read from `text` closes (its closing quotation mark), in member
// order: a fault found on reading a key stops there. `object_start` is the object's brace.
std::vector<std::size_t> json_key_ends(std::string_view text, std::size_t object_start, const JsonValue& object);

// Whether a parse failed only for what follows a complete value: the text up to the fault parses.
bool json_fault_is_trailing(const JsonError& error, std::string_view text, const JsonParseOptions& options);

// A parse fault with where it stopped: "EOF while parsing a value", "syntax error", "invalid
// UTF-8", "invalid escape", "recursion limit exceeded". Text after the value is a syntax error
// here; readers that judge it apart ask json_fault_is_trailing first.
std::string json_parse_fault_words(const JsonError& error, std::string_view text);

}  // namespace tavn
