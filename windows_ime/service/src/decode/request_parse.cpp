#include "decode/request_parse.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/json/json_write.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"

namespace tavn::decode {
namespace {

constexpr std::string_view kInvalidRequest = "文件解码响应无效：";
// 127 levels of arrays and objects, the request object being the first: the reader counts the
// levels inside the outermost value.
constexpr std::size_t kMaxDepth = 126;

using Fault = std::unexpected<std::string>;

Fault fault(std::string description) { return Fault(std::string(kInvalidRequest) + description); }

// " at line L column C" for the byte at offset.
std::string at_byte(std::string_view line, std::size_t offset) {
  const JsonPosition position = json_byte_position(line, offset);
  return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

// The same for a fault that is the end of the line: the column is the bytes the line holds.
std::string at_end(std::string_view line) {
  const JsonPosition position = json_byte_position(line, line.size());
  return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column - 1);
}

bool written_as_integer(std::string_view number) { return number.find_first_of(".eE") == std::string_view::npos; }

// A binary64 in the shortest digits that read back as it, written out without an exponent and
// with at least one digit after the point: 1.0, 2.5, 18446744073709552000.0.
std::string float_text(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  int exponent = 0;
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(), exponent);
  std::string sign;
  if (mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  // digits = d1 d2 ...; the value is 0.d1d2... × 10^(exponent + 1).
  const int point = exponent + 1;
  std::string whole;
  std::string fraction;
  if (point <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  if (fraction.empty()) fraction = "0";
  return sign + whole + "." + fraction;
}

// What was found, by the kind of value.
std::string found_text(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return value.boolean ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Number:
    case JsonValue::Kind::NumberArray:
      break;
    case JsonValue::Kind::String: {
      std::string out = "string ";
      append_json_string(out, value.text);
      return out;
    }
    case JsonValue::Kind::Array:
      return "sequence";
    case JsonValue::Kind::Object:
      return "map";
  }
  // Integers beyond both 64-bit ranges are read as binary64, as any number with a fraction.
  if (written_as_integer(value.text) && (value.as_u64() || value.as_i64())) return "integer `" + value.text + "`";
  const std::optional<double> number = value.as_binary64();
  return "floating point `" + float_text(number.value_or(0.0)) + "`";
}

std::string invalid_type(const JsonValue& value, std::string_view expected) {
  return "invalid type: " + found_text(value) + ", expected " + std::string(expected);
}

std::string json_fault(const JsonError& error, std::string_view line) {
  switch (error.kind) {
    case JsonErrorKind::Syntax:
      if (error.offset >= line.size()) return "EOF while parsing a value" + at_end(line);
      return "syntax error" + at_byte(line, error.offset);
    case JsonErrorKind::IllFormedUtf8:
      return "invalid UTF-8" + at_byte(line, error.offset);
    case JsonErrorKind::BadEscape:
      return "invalid escape" + at_byte(line, error.offset);
    case JsonErrorKind::TooDeep:
      return "recursion limit exceeded" + at_byte(line, error.offset);
    case JsonErrorKind::DuplicateKey:
      break;
  }
  return "syntax error" + at_byte(line, error.offset);
}

std::size_t skip_blanks(std::string_view line, std::size_t at) {
  while (at < line.size() && is_json_space(line[at])) ++at;
  return at;
}

// The offset of the closing quotation mark of the string that opens at `open`, in a text the
// reader has accepted.
std::size_t closing_quote(std::string_view line, std::size_t open) {
  std::size_t at = open + 1;
  while (line[at] != '"') at += line[at] == '\\' ? 2 : 1;
  return at;
}

enum class Command { Inspect, Render };

// The keys of the request object in line order, with where each key's string closes.
struct KeyEnds {
  std::vector<std::size_t> closing;
};

KeyEnds key_ends(std::string_view line, std::size_t object_start, const JsonValue& object) {
  KeyEnds ends;
  std::size_t at = skip_blanks(line, object_start + 1);
  for (const JsonMember& member : object.members) {
    const std::size_t close = closing_quote(line, at);
    ends.closing.push_back(close);
    at = skip_blanks(line, member.value.end);
    if (at < line.size() && line[at] == ',') at = skip_blanks(line, at + 1);
  }
  return ends;
}

// The command, read while the object is read: its faults carry their position.
DecodeResult<Command> read_command(std::string_view line, std::size_t object_start, const JsonValue& object) {
  const KeyEnds ends = key_ends(line, object_start, object);
  std::optional<Command> command;
  for (std::size_t i = 0; i < object.members.size(); ++i) {
    const JsonMember& member = object.members[i];
    if (member.key != "command") continue;
    if (command) return fault("duplicate field `command`" + at_byte(line, ends.closing[i]));
    const JsonValue& value = member.value;
    const std::string where = at_byte(line, value.end - 1);
    if (!value.is_string()) return fault(invalid_type(value, "variant identifier") + where);
    if (value.text == "inspect") {
      command = Command::Inspect;
    } else if (value.text == "render") {
      command = Command::Render;
    } else {
      return fault("unknown variant `" + value.text + "`, expected `inspect` or `render`" + where);
    }
  }
  if (!command) return fault("missing field `command`" + at_byte(line, object.end - 1));
  return *command;
}

DecodeResult<std::vector<std::string>> read_paths(const JsonValue& value) {
  if (!value.is_array()) return fault(invalid_type(value, "a sequence"));
  std::vector<std::string> paths;
  paths.reserve(value.items.size());
  for (const JsonValue& item : value.items) {
    if (!item.is_string()) return fault(invalid_type(item, "path string"));
    paths.push_back(item.text);
  }
  return paths;
}

DecodeResult<std::string> read_string(const JsonValue& value, std::string_view expected) {
  if (!value.is_string()) return fault(invalid_type(value, expected));
  return value.text;
}

DecodeResult<std::uint64_t> read_index(const JsonValue& value) {
  constexpr std::string_view kExpected = "u64";
  if (value.is_number()) {
    if (const std::optional<std::uint64_t> index = value.as_u64()) return *index;
    if (written_as_integer(value.text) && value.as_i64()) {
      return fault("invalid value: integer `" + value.text + "`, expected " + std::string(kExpected));
    }
  }
  return fault(invalid_type(value, kExpected));
}

std::string duplicate(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }
std::string missing(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

DecodeResult<DecodeRequest> read_inspect(const JsonValue& object) {
  std::optional<std::vector<std::string>> paths;
  std::optional<std::string> language;
  for (const JsonMember& member : object.members) {
    if (member.key == "paths") {
      if (paths) return fault(duplicate(member.key));
      DecodeResult<std::vector<std::string>> read = read_paths(member.value);
      if (!read) return std::unexpected(std::move(read.error()));
      paths = std::move(*read);
    } else if (member.key == "language") {
      if (language) return fault(duplicate(member.key));
      DecodeResult<std::string> read = read_string(member.value, "a string");
      if (!read) return std::unexpected(std::move(read.error()));
      language = std::move(*read);
    }
  }
  if (!paths) return fault(missing("paths"));
  if (!language) return fault(missing("language"));
  return InspectRequest{std::move(*paths), std::move(*language)};
}

DecodeResult<DecodeRequest> read_render(const JsonValue& object) {
  std::optional<std::uint64_t> index;
  std::optional<std::string> output;
  for (const JsonMember& member : object.members) {
    if (member.key == "index") {
      if (index) return fault(duplicate(member.key));
      DecodeResult<std::uint64_t> read = read_index(member.value);
      if (!read) return std::unexpected(std::move(read.error()));
      index = *read;
    } else if (member.key == "output") {
      if (output) return fault(duplicate(member.key));
      DecodeResult<std::string> read = read_string(member.value, "path string");
      if (!read) return std::unexpected(std::move(read.error()));
      output = std::move(*read);
    }
  }
  if (!index) return fault(missing("index"));
  if (!output) return fault(missing("output"));
  return RenderRequest{*index, std::move(*output)};
}

}  // namespace

DecodeResult<DecodeRequest> parse_decode_request(std::string_view line) {
  JsonParseOptions options;
  options.max_depth = kMaxDepth;
  // The first value of the line; what follows it is judged only once it is a valid request.
  std::optional<std::size_t> trailing;
  std::expected<JsonValue, JsonError> parsed = parse_json(line, options);
  if (!parsed && parsed.error().kind == JsonErrorKind::Syntax && parsed.error().offset < line.size()) {
    std::expected<JsonValue, JsonError> first = parse_json(line.substr(0, parsed.error().offset), options);
    if (first) {
      trailing = parsed.error().offset;
      parsed = std::move(first);
    }
  }
  if (!parsed) return fault(json_fault(parsed.error(), line));
  const JsonValue& value = *parsed;
  if (!value.is_object()) {
    return fault(invalid_type(value, "internally tagged enum DecodeRequest") + at_byte(line, value.end - 1));
  }
  const std::size_t object_start = skip_blanks(line, 0);
  DecodeResult<Command> command = read_command(line, object_start, value);
  if (!command) return std::unexpected(std::move(command.error()));
  DecodeResult<DecodeRequest> request = *command == Command::Inspect ? read_inspect(value) : read_render(value);
  if (!request) return request;
  if (trailing) return fault("trailing characters" + at_byte(line, *trailing));
  return request;
}

}  // namespace tavn::decode
