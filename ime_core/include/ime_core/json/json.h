// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service side's strict JSON reader. Numbers are kept as written so that each format decides
// how to read them (u64 exactly, i64, or binary64); object members are kept in the order written,
// repeats included unless the caller asks the parser to refuse them. Parsing and freeing use work
// lists, never recursion over the nesting, so a deeply nested text cannot exhaust the stack.
// A caller that reads long lists of numbers may ask for them as one text (Kind::NumberArray)
// instead of a node per number.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct JsonMember;

struct JsonValue {
  // NumberArray: a non-empty array of numbers only, kept when the parser was asked to.
  enum class Kind { Null, Bool, Number, String, Array, Object, NumberArray };

  Kind kind = Kind::Null;
  bool boolean = false;
  // String: the decoded UTF-8 (may hold U+0000); Number: as written; NumberArray: the numbers as
  // written, joined by single commas, without the brackets and the space around them.
  std::string text;
  std::vector<JsonValue> items;     // Array
  std::vector<JsonMember> members;  // Object, in written order
  std::size_t end = 0;              // byte offset just past the value in the text it was parsed from

  JsonValue() = default;
  JsonValue(const JsonValue&) = default;  // copies recursively: copy only trees of known depth
  JsonValue(JsonValue&&) noexcept = default;
  JsonValue& operator=(const JsonValue&) = default;
  JsonValue& operator=(JsonValue&&) noexcept = default;
  ~JsonValue();

  bool is_null() const { return kind == Kind::Null; }
  bool is_bool() const { return kind == Kind::Bool; }
  bool is_number() const { return kind == Kind::Number; }
  bool is_string() const { return kind == Kind::String; }
  bool is_array() const { return kind == Kind::Array; }
  bool is_object() const { return kind == Kind::Object; }
  bool is_number_array() const { return kind == Kind::NumberArray; }

  // The elements of a NumberArray as Number values, each ending where the array ends; nothing for
  // any other value. For readers without a way of their own to read the numbers from `text`.
  std::vector<JsonValue> number_array_items() const;

  // The first member with this key, or nullptr (also for a value that is not an object).
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);

  // A number written as plain decimal digits within u64; nothing for a sign, a fraction, an
  // exponent or a value above 2^64 - 1.
  std::optional<std::uint64_t> as_u64() const;
  // A number written as an optional minus and decimal digits within i64.
  std::optional<std::int64_t> as_i64() const;
  // Any number, correctly rounded; nothing beyond the binary64 range, while a value below it
  // reads as zero or the nearest subnormal.
  std::optional<double> as_f64() const;
  // Any number, correctly rounded, one beyond the binary64 range reading as infinity of its sign:
  // for formats that refuse such a value by what it reads as.
  std::optional<double> as_binary64() const;
};

// JSON's white space: space, tab, line feed, carriage return. Most bytes are above the space: one
// comparison tells them.
inline bool is_json_space(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

// A number's text as written read the way as_u64 and as_binary64 read a Number value, for readers
// that take numbers straight from a text.
std::optional<std::uint64_t> json_number_u64(std::string_view written);
std::optional<double> json_number_binary64(std::string_view written);

struct JsonMember {
  std::string key;
  JsonValue value;
};

struct JsonParseOptions {
  // Values nested deeper than this are refused; the whole text is depth 0.
  std::size_t max_depth = std::numeric_limits<std::size_t>::max();
  // When false, repeated keys are kept in order and the caller decides.
  bool refuse_duplicate_keys = false;
  // When true, an array whose elements are all numbers is kept as a NumberArray. What is accepted
  // or refused, and where a fault is reported, stays the same.
  bool compact_number_arrays = false;
};

enum class JsonErrorKind {
  Syntax,         // not the JSON grammar, or something after the value
  IllFormedUtf8,  // bytes that are not well-formed UTF-8
  BadEscape,      // an unknown escape, bad hex digits or an unpaired surrogate
  TooDeep,
  DuplicateKey,
};

struct JsonError {
  JsonErrorKind kind = JsonErrorKind::Syntax;
  std::size_t offset = 0;  // byte offset where the fault was found
};

// The one value of the text, with nothing but JSON whitespace around it.
std::expected<JsonValue, JsonError> parse_json(std::string_view text, const JsonParseOptions& options = {});

}  // namespace tavn
