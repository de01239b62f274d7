// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_fault_words.h"

#include "ime_core/base/f64_text.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_write.h"

namespace tavn {
namespace {

// Words values and parse faults for error messages and finds the byte offsets such messages need.
// A number is classed first by its spelling and then by the integer type that can hold it, and the
// description of a value depends on that class. Position suffixes come in two forms, one for a
// byte inside the text and one for its end. No state is kept between calls, so the functions that
// take a text need the same text the value or fault came from.
bool written_as_integer(std::string_view number) { return number.find_first_of(".eE") == std::string_view::npos; }

// " at line L column C" for a fault found at the end of the text: the column is the bytes the
// last line holds.
std::string at_end(std::string_view text) {
  const JsonPosition position = json_byte_position(text, text.size());
  return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column - 1);
}

}  // namespace

JsonClassedNumber classify_json_number(const JsonValue& number) {
  JsonClassedNumber classed;
  if (written_as_integer(number.text)) {
    // Unsigned is tried first, so any non-negative integer up to 18446744073709551615 ends here.
    // One more than that fits neither integer type and keeps the class that `classed` starts with.
    if (const std::optional<std::uint64_t> value = number.as_u64()) {
      classed.number_class = JsonNumberClass::unsigned_integer;
      classed.unsigned_value = *value;
      return classed;
    }
    // "-0" has no negative value: it is the floating-point negative zero.
    if (number.text != "-0") {
      // Only a text with a minus sign can succeed here, since a non-negative one that fits 64
      // signed bits has already returned above.
      if (const std::optional<std::int64_t> value = number.as_i64()) {
        classed.number_class = JsonNumberClass::negative_integer;
        classed.negative_value = *value;
      }
    }
  }
  return classed;
}

JsonNumberClass json_number_class(const JsonValue& number) { return classify_json_number(number).number_class; }

std::string json_found_words(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return value.boolean ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Number:
      // An integer is quoted as it was written, while a floating-point number is formatted again
      // from its binary value, so its spelling in the text may differ.
      if (json_number_class(value) != JsonNumberClass::floating_point) return "integer `" + value.text + "`";
      return "floating point `" + f64_text_with_point(value.as_binary64().value_or(0.0)) + "`";
    case JsonValue::Kind::String: {
      std::string out = "string ";
      append_json_string(out, value.text);
      return out;
    }
    case JsonValue::Kind::Array:
    case JsonValue::Kind::NumberArray:
      return "sequence";
    case JsonValue::Kind::Object:
      return "map";
  }
  return "map";
}

std::string json_invalid_type(const JsonValue& value, std::string_view expected) {
  return "invalid type: " + json_found_words(value) + ", expected " + std::string(expected);
}

std::string json_at_byte(std::string_view text, std::size_t offset) {
  const JsonPosition position = json_byte_position(text, offset);
  return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

std::size_t json_skip_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_json_space(text[at])) ++at;
  return at;
}

// Walks the text in step with the parsed members, using each value's `end` to jump over it however
// deeply it nests. `object_start` must be the offset of the opening brace. For {"a":1,"b":2} at
// offset 0 the result is 3 and 9.
std::vector<std::size_t> json_key_ends(std::string_view text, std::size_t object_start, const JsonValue& object) {
  std::vector<std::size_t> ends;
  ends.reserve(object.members.size());
  std::size_t at = json_skip_space(text, object_start + 1);
  for (const JsonMember& member : object.members) {
    // The text was accepted, so the key's string opens at `at` and closes before the value.
    std::size_t close = at + 1;
    while (text[close] != '"') close += text[close] == '\\' ? 2 : 1;
    ends.push_back(close);
    at = json_skip_space(text, member.value.end);
    if (at < text.size() && text[at] == ',') at = json_skip_space(text, at + 1);
  }
  return ends;
}

// A fault is trailing when the text before it is a complete document under the same options. In `1
// x` the fault is at offset 2 and `1 ` parses; in `[1 x` the part before the fault does not.
bool json_fault_is_trailing(const JsonError& error, std::string_view text, const JsonParseOptions& options) {
  return error.kind == JsonErrorKind::Syntax && error.offset < text.size() &&
         parse_json(text.substr(0, error.offset), options).has_value();
}

std::string json_parse_fault_words(const JsonError& error, std::string_view text) {
  switch (error.kind) {
    case JsonErrorKind::Syntax:
      // The offset alone tells a text that ran out from a wrong byte: `[1,` fails at 3, which is
      // its size.
      if (error.offset >= text.size()) return "EOF while parsing a value" + at_end(text);
      return "syntax error" + json_at_byte(text, error.offset);
    case JsonErrorKind::IllFormedUtf8:
      return "invalid UTF-8" + json_at_byte(text, error.offset);
    case JsonErrorKind::BadEscape:
      return "invalid escape" + json_at_byte(text, error.offset);
    case JsonErrorKind::TooDeep:
      return "recursion limit exceeded" + json_at_byte(text, error.offset);
    case JsonErrorKind::DuplicateKey:
      // A repeated key gets the general wording below, placed where the parser stood when it
      // closed the object.
      break;
  }
  return "syntax error" + json_at_byte(text, error.offset);
}

}  // namespace tavn
