// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_describe.h"

#include <fmt/format.h>

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {

// Turns offsets, errors and values of a JSON text into wording for messages. Error texts take
// their line and column from json_position, which counts from 1, measures columns in characters
// and treats an offset past the end as the end. Value summaries quote strings through
// json_quoted_for_message, so long or unprintable content stays short and readable.
JsonPosition json_position(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  JsonPosition position;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n') {
      ++position.line;
      line_start = i + 1;
    }
  }
  position.column = 1 + count_char_starts(before.substr(line_start));
  return position;
}

// Same line, but the column counts bytes: in "éx" the offset 2 of the x is column 3 here and
// column 2 in json_position.
JsonPosition json_byte_position(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t line_break = before.rfind('\n');
  JsonPosition position;
  position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  // The LF itself is not counted: with it at index 3 and offset 6, 6 - 3 - 1 leaves two bytes, so
  // column 3.
  position.column = 1 + (line_break == std::string_view::npos ? before.size() : before.size() - line_break - 1);
  return position;
}

std::string describe_json_error(const JsonError& error, std::string_view text) {
  std::string_view what = "syntax error";
  switch (error.kind) {
    case JsonErrorKind::Syntax:
      // A syntax error at or past the end means the text stopped too early, which is reported as
      // such.
      what = error.offset >= text.size() ? "unexpected end of text" : "syntax error";
      break;
    case JsonErrorKind::IllFormedUtf8:
      what = "invalid UTF-8";
      break;
    case JsonErrorKind::BadEscape:
      what = "invalid escape";
      break;
    case JsonErrorKind::TooDeep:
      what = "nesting too deep";
      break;
    case JsonErrorKind::DuplicateKey:
      what = "duplicate key";
      break;
  }
  const JsonPosition at = json_position(text, error.offset);
  return fmt::format("{} at line {} column {}", what, at.line, at.column);
}

std::string json_quoted_for_message(std::string_view text) {
  constexpr std::size_t kShown = 64;
  std::string out = "\"";
  std::size_t shown = 0;
  while (!text.empty()) {
    // Tested while text remains, so exactly 64 code points are shown without dots and a 65th
    // brings them. Counting code points instead of bytes avoids cutting a character in half.
    if (shown == kShown) {
      out += "...";
      break;
    }
    std::string_view bytes;
    const char32_t c = take_code_point(text, bytes);
    ++shown;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
    } else if (c == kNoCodePoint) {
      // An ill-formed byte has no code point to show, so its value is given in hexadecimal with
      // \x.
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(bytes[0]));
    } else {
      out += bytes;
    }
  }
  out += '"';
  return out;
}

std::string json_value_summary(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return value.boolean ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Number: {
      // Judged by the spelling, not the value: -12 is an integer, while 1e3 and 1.0 are numbers.
      const bool integer = value.text.find_first_of(".eE") == std::string::npos;
      const std::string_view written = value.text;
      return fmt::format("{} `{}{}`", integer ? "integer" : "number", written.substr(0, 64),
                         written.size() > 64 ? "..." : "");
    }
    case JsonValue::Kind::String:
      return "string " + json_quoted_for_message(value.text);
    case JsonValue::Kind::Array:
    // Both array kinds read the same, so the way the elements are stored does not show in
    // messages.
    case JsonValue::Kind::NumberArray:
      return "array";
    case JsonValue::Kind::Object:
      return "object";
  }
  // Reached only by a kind outside the cases above.
  return "value";
}

}  // namespace tavn
