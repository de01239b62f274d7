// SPDX-License-Identifier: Apache-2.0
#include "ipc/message_io.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#include "ime_core/base/ascii_digits.h"
#include "ime_core/base/utf8.h"

namespace tavn::message_io {
namespace {

// Levels of arrays and objects a message may reach; the message itself is level 1.
constexpr std::size_t kDepthLimit = 128;

// Where the text first opens its 128th level of nesting. The JSON reader's own limit counts every
// value, so it cannot refuse an empty array at level 128 while it reads a number inside level 127.
// Strings are stepped over so that brackets inside them do not count; on text that is not JSON
// the parser's own failure may come second, which changes only the description.
std::optional<std::size_t> too_deep_at(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth >= kDepthLimit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// Whether the text holds at least `limit` opening brackets, inside strings or not: a text with
// fewer cannot nest that deep, which spares most messages the scan above.
bool has_brackets(std::string_view text, std::size_t limit) {
  if (text.empty()) return false;
  std::size_t count = 0;
  for (const char bracket : {'[', '{'}) {
    for (const char* at = text.data(); count < limit;) {
      const std::size_t left = static_cast<std::size_t>(text.data() + text.size() - at);
      at = static_cast<const char*>(std::memchr(at, bracket, left));
      if (at == nullptr) break;
      ++count;
      ++at;
    }
  }
  return count >= limit;
}

std::string position(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1);
}

template <class E, std::size_t N>
ReadError read_enum(const JsonValue& value, const std::array<std::string_view, N>& names, E& out) {
  if (value.is_string()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (names[i] == value.text) {
        out = static_cast<E>(i);
        return std::nullopt;
      }
    }
  }
  return "expected one of " + name_list(names.data(), N);
}

// A number written as plain digits, exactly, up to `max`; the parser has already checked the
// number's grammar, so a sign, a fraction or an exponent shows as a byte that is no digit.
template <class T>
ReadError read_unsigned(const JsonValue& value, T& out, const char* expected) {
  constexpr std::uint64_t max = std::numeric_limits<T>::max();
  if (!value.is_number() || value.text.empty()) return std::string(expected);
  std::uint64_t number = 0;
  for (const char c : value.text) {
    if (c < '0' || c > '9') return std::string(expected);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (number > max / 10 || (number == max / 10 && digit > max % 10)) return std::string(expected);
    number = number * 10 + digit;
  }
  out = static_cast<T>(number);
  return std::nullopt;
}

}  // namespace

std::string quote_for_log(std::string_view text) {
  constexpr std::size_t kShown = 64;
  std::string out;
  if (text.size() <= kShown) {
    append_message_string(out, text);
    return out;
  }
  std::size_t cut = kShown;
  while (cut > 0 && !is_char_boundary(text, cut)) --cut;
  append_message_string(out, text.substr(0, cut));
  out += "...";
  return out;
}

std::string name_list(const std::string_view* names, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}

std::optional<std::size_t> nesting_too_deep_at(std::string_view payload) {
  if (!has_brackets(payload, kDepthLimit)) return std::nullopt;
  return too_deep_at(payload);
}

Result<JsonValue> parse_payload(std::string_view payload) {
  if (const std::optional<std::size_t> at = nesting_too_deep_at(payload)) {
    return std::unexpected("nested " + std::to_string(kDepthLimit) + " levels deep at " + position(payload, *at));
  }
  JsonParseOptions options;
  options.max_depth = kDepthLimit - 1;
  options.compact_number_arrays = true;  // host texts come as arrays of UTF-16 units
  auto parsed = parse_json(payload, options);
  if (!parsed) {
    const char* what = "JSON syntax error";
    switch (parsed.error().kind) {
      case JsonErrorKind::Syntax: break;
      case JsonErrorKind::IllFormedUtf8: what = "bytes that are not UTF-8"; break;
      case JsonErrorKind::BadEscape: what = "bad escape or surrogate without its partner"; break;
      case JsonErrorKind::TooDeep: what = "nested too deep"; break;
      case JsonErrorKind::DuplicateKey: what = "duplicate member"; break;
    }
    return std::unexpected(std::string(what) + " at " + position(payload, parsed.error().offset));
  }
  return std::move(*parsed);
}

namespace {

// The number of a NumberArray's text that ends at `end` and begins at `start`: one to five digits
// (no leading zeros, so more are above 65535) that make no more than 65535.
[[gnu::always_inline]] inline bool read_u16_ending_at(const char* text, std::size_t& start, std::size_t end,
                                                      std::uint16_t*& unit_at) {
  const std::size_t length = end - start;
  if (length == 0 || length > 5) return false;
  std::uint32_t unit = 0;
  if (end >= 8) {
    // The eight bytes that end with the number, shifted so that it begins the word.
    unit = ascii_digits_value(load_bytes8(text + end - 8) >> (8 * (8 - length)), static_cast<int>(length));
  } else {
    for (std::size_t i = start; i < end; ++i) unit = unit * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (unit > 0xFFFF) return false;
  *unit_at++ = static_cast<std::uint16_t>(unit);
  start = end + 1;
  return true;
}

}  // namespace

bool read_u16_list(std::string_view numbers, std::vector<std::uint16_t>& out) {
  // The parser has checked the grammar: numbers joined by single commas. Eight bytes at a time
  // are checked to be digits or commas; each comma then ends a number.
  out.resize(count_byte(numbers, ',') + 1);
  std::uint16_t* unit_at = out.data();
  const char* const text = numbers.data();
  const std::size_t size = numbers.size();
  std::size_t start = 0;  // where the number being read begins
  std::size_t block = 0;
  for (; block + 8 <= size; block += 8) {
    const std::uint64_t word = load_bytes8(text + block);
    std::uint64_t commas = equal_bytes(word, ',');
    if ((non_digit_bytes(word) & ~commas) != 0) return false;
    for (; commas != 0; commas &= commas - 1) {
      const std::size_t comma = block + static_cast<std::size_t>(std::countr_zero(commas)) / 8;
      if (!read_u16_ending_at(text, start, comma, unit_at)) return false;
    }
  }
  for (; block < size; ++block) {
    if (text[block] == ',') {
      if (!read_u16_ending_at(text, start, block, unit_at)) return false;
    } else if (text[block] < '0' || text[block] > '9') {
      return false;
    }
  }
  return read_u16_ending_at(text, start, size, unit_at);
}

ReadError read_value(const JsonValue& value, std::uint16_t& out) {
  return read_unsigned(value, out, "expected an integer from 0 to 65535");
}
ReadError read_value(const JsonValue& value, std::uint32_t& out) {
  return read_unsigned(value, out, "expected an integer from 0 to 4294967295");
}
ReadError read_value(const JsonValue& value, std::uint64_t& out) {
  return read_unsigned(value, out, "expected an integer from 0 to 18446744073709551615");
}
ReadError read_value(const JsonValue& value, std::int32_t& out) {
  const std::optional<std::int64_t> number = value.as_i64();
  if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max()) {
    return "expected an integer from -2147483648 to 2147483647";
  }
  out = static_cast<std::int32_t>(*number);
  return std::nullopt;
}
ReadError read_value(const JsonValue& value, bool& out) {
  if (!value.is_bool()) return "expected true or false";
  out = value.boolean;
  return std::nullopt;
}
ReadError read_value(const JsonValue& value, double& out) {
  // The writer puts null where the score was not finite.
  if (value.is_null()) {
    out = std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
  }
  const std::optional<double> number = value.as_f64();
  if (!number) return "expected a number within the range of binary64, or null";
  out = *number;
  return std::nullopt;
}
ReadError read_value(const JsonValue& value, std::string& out) {
  if (!value.is_string()) return "expected a string";
  out = value.text;
  return std::nullopt;
}
ReadError read_value(const JsonValue& value, std::filesystem::path& out) {
  if (!value.is_string()) return "expected a string";
  out = std::filesystem::path(value.text);
  return std::nullopt;
}
ReadError read_value(const JsonValue& value, Role& out) { return read_enum(value, message_fields::kRoleNames, out); }
ReadError read_value(const JsonValue& value, CandidateActionKind& out) {
  return read_enum(value, message_fields::kCandidateActionKindNames, out);
}
ReadError read_value(const JsonValue& value, InputTool& out) {
  return read_enum(value, message_fields::kInputToolNames, out);
}
ReadError read_value(const JsonValue& value, CommitTarget& out) { return read_record(value, out); }
ReadError read_value(const JsonValue& value, AppliedCommit& out) { return read_record(value, out); }
ReadError read_value(const JsonValue& value, ControlAction& out) { return read_union(value, out); }

namespace {

template <class T>
void append_decimal(std::string& out, T v) {
  append_in_place(out, 20, [v](char* at) { return std::to_chars(at, at + 20, v).ptr; });
}

}  // namespace

void Writer::value(std::uint16_t v) { append_decimal(out_, v); }
void Writer::value(std::uint32_t v) { append_decimal(out_, v); }
void Writer::value(std::int32_t v) { append_decimal(out_, v); }
void Writer::value(std::uint64_t v) { append_decimal(out_, v); }
void Writer::value(bool v) { out_ += v ? std::string_view("true") : std::string_view("false"); }
void Writer::value(double v) { append_message_f64(out_, v); }
void Writer::value(const std::string& v) { append_message_string(out_, v); }
void Writer::value(const std::filesystem::path& v) {
  // Paths are bytes on this system; one that is not UTF-8 has no text to send.
  const std::string& bytes = v.native();
  if (!is_valid_utf8(bytes)) {
    failed_ = true;
    return;
  }
  append_message_string(out_, bytes);
}
void Writer::value(Role v) { append_message_string(out_, message_fields::kRoleNames[static_cast<std::size_t>(v)]); }
void Writer::value(CandidateActionKind v) {
  append_message_string(out_, message_fields::kCandidateActionKindNames[static_cast<std::size_t>(v)]);
}
void Writer::value(InputTool v) {
  append_message_string(out_, message_fields::kInputToolNames[static_cast<std::size_t>(v)]);
}
void Writer::value(OfflineState v) {
  append_message_string(out_, message_fields::kOfflineStateNames[static_cast<std::size_t>(v)]);
}
void Writer::value(OcrAvailability v) {
  append_message_string(out_, message_fields::kOcrAvailabilityNames[static_cast<std::size_t>(v)]);
}

}  // namespace tavn::message_io
