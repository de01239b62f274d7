// SPDX-License-Identifier: Apache-2.0
#include "decode/request_parse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/json/json_fault_words.h"

namespace tavn::decode {
namespace {

// Turns one line of JSON into an inspect or render request, or into a fault text.
// parse_decode_request parses the line, read_command finds the command wherever it stands in the
// object, and read_inspect or read_render then collects that command's fields. Faults have an
// order of precedence: JSON syntax, then the command, then the other fields, and last any text
// after the object. Keys that the chosen command does not use are ignored.
constexpr std::string_view kInvalidRequest = "文件解码响应无效：";
// 127 levels of arrays and objects, the request object being the first: the reader counts the
// levels inside the outermost value.
constexpr std::size_t kMaxDepth = 126;

using Fault = std::unexpected<std::string>;

// Adds the prefix, so a fault that already came from a helper is passed on with std::unexpected
// instead; going through here twice would double the prefix.
Fault fault(std::string description) { return Fault(std::string(kInvalidRequest) + description); }

enum class Command { Inspect, Render };

// The command, read while the object is read: its faults carry their position.
DecodeResult<Command> read_command(std::string_view line, std::size_t object_start, const JsonValue& object) {
  const std::vector<std::size_t> key_ends = json_key_ends(line, object_start, object);
  std::optional<Command> command;
  // The loop goes on after a command is found, so that a second one is noticed; i also picks the
  // matching entry in key_ends.
  for (std::size_t i = 0; i < object.members.size(); ++i) {
    const JsonMember& member = object.members[i];
    if (member.key != "command") continue;
    // Tested before the value is looked at: a repeated command is refused even when both say the
    // same.
    if (command) return fault("duplicate field `command`" + json_at_byte(line, key_ends[i]));
    const JsonValue& value = member.value;
    const std::string where = json_at_byte(line, value.end - 1);
    if (!value.is_string()) return fault(json_invalid_type(value, "variant identifier") + where);
    if (value.text == "inspect") {
      command = Command::Inspect;
    } else if (value.text == "render") {
      command = Command::Render;
    } else {
      return fault("unknown variant `" + value.text + "`, expected `inspect` or `render`" + where);
    }
  }
  if (!command) return fault("missing field `command`" + json_at_byte(line, object.end - 1));
  return *command;
}

DecodeResult<std::vector<std::string>> read_paths(const JsonValue& value) {
  // An empty array passes here; it is the inspect itself that refuses a request without paths.
  if (!value.is_array()) return fault(json_invalid_type(value, "a sequence"));
  std::vector<std::string> paths;
  paths.reserve(value.items.size());
  for (const JsonValue& item : value.items) {
    // The first entry that is not a string ends the reading, and no partial list is returned.
    if (!item.is_string()) return fault(json_invalid_type(item, "path string"));
    paths.push_back(item.text);
  }
  return paths;
}

// The expected words go into the fault text, which is why the callers pass different ones for
// language and output.
DecodeResult<std::string> read_string(const JsonValue& value, std::string_view expected) {
  if (!value.is_string()) return fault(json_invalid_type(value, expected));
  return value.text;
}

DecodeResult<std::uint64_t> read_index(const JsonValue& value) {
  constexpr std::string_view kExpected = "u64";
  if (value.is_number()) {
    if (const std::optional<std::uint64_t> index = value.as_u64()) return *index;
    // A negative integer gets a fault of its own that quotes it: -3 gives "invalid value: integer
    // `-3`, expected u64". Other values that as_u64 cannot give, and those that are not numbers,
    // end in the invalid type text below.
    if (json_number_class(value) == JsonNumberClass::negative_integer) {
      return fault("invalid value: integer `" + value.text + "`, expected " + std::string(kExpected));
    }
  }
  return fault(json_invalid_type(value, kExpected));
}

std::string duplicate(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }
std::string missing(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

DecodeResult<DecodeRequest> read_inspect(const JsonValue& object) {
  std::optional<std::vector<std::string>> paths;
  std::optional<std::string> language;
  // Members are taken in the order of the line, so the earliest bad or repeated field decides the
  // fault. Missing fields are looked for only after the loop.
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
  // With both fields absent the fault names paths: {"command":"inspect"} gives "missing field
  // `paths`".
  if (!paths) return fault(missing("paths"));
  if (!language) return fault(missing("language"));
  return InspectRequest{std::move(*paths), std::move(*language)};
}

// Works as read_inspect does. The index is checked here as a number alone; whether such a page
// exists is known only to the render, which holds the page list.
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
  // When the fault is merely text after a complete value, the part before it is parsed again by
  // itself and its value used, with the offset kept for the end. If that second parse fails, the
  // first fault stands.
  if (!parsed && json_fault_is_trailing(parsed.error(), line, options)) {
    std::expected<JsonValue, JsonError> first = parse_json(line.substr(0, parsed.error().offset), options);
    if (first) {
      trailing = parsed.error().offset;
      parsed = std::move(first);
    }
  }
  if (!parsed) return fault(json_parse_fault_words(parsed.error(), line));
  const JsonValue& value = *parsed;
  if (!value.is_object()) {
    return fault(json_invalid_type(value, "internally tagged enum DecodeRequest") + json_at_byte(line, value.end - 1));
  }
  // Spaces may come before the object, so the key positions are counted from its real start.
  const std::size_t object_start = json_skip_space(line, 0);
  DecodeResult<Command> command = read_command(line, object_start, value);
  if (!command) return std::unexpected(std::move(command.error()));
  DecodeResult<DecodeRequest> request = *command == Command::Inspect ? read_inspect(value) : read_render(value);
  // A field fault wins over trailing text: {"command":"inspect"} x reports the missing paths, not
  // the x.
  if (!request) return request;
  if (trailing) return fault("trailing characters" + json_at_byte(line, *trailing));
  return request;
}

}  // namespace tavn::decode
