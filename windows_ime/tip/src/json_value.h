// SPDX-License-Identifier: Apache-2.0
#pragma once
// The module's own JSON reader: one reply of the service becomes a tree of values that is never
// changed afterwards, so any thread may read it. It takes what the service writes and is lenient
// about a few things strict JSON refuses (a "+" sign, trailing bytes after the value, raw control
// bytes in strings, lone surrogate escapes).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::tip::json {

enum class ValueKind : int { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

// Keys ordered byte by byte as unsigned values, the shorter first when one is a prefix of the other.
struct BytewiseLess {
  using is_transparent = void;
  bool operator()(std::string_view left, std::string_view right) const;
};

struct Value;
using ValuePtr = std::shared_ptr<const Value>;

struct Value {
  ValueKind kind = ValueKind::Null;
  bool bool_value = false;
  double number_value = 0;
  // The number token as written, sign included: 64-bit integers are read from it, not the double.
  std::string number_text;
  std::string string_value;  // UTF-8 after unescaping; not validated
  std::vector<ValuePtr> items;
  std::map<std::string, ValuePtr, BytewiseLess> members;

  // A failed getter leaves its output as it was; a value that is no Object has no members.
  ValuePtr Member(const char* name) const;
  bool GetBool(const char* name, bool fallback) const;
  double GetNumber(const char* name, double fallback) const;
  // Only a number written as plain decimal digits that fit in 64 bits.
  bool GetU64(const char* name, std::uint64_t& out) const;
  bool GetString(const char* name, std::string& out) const;
};

// The first value of the text (whatever follows it is ignored), or null for any error anywhere in
// it: never a part of a tree.
ValuePtr parse(const char* text, std::size_t length);

// Numbers the readers keep in 32 bits: out-of-range values take the nearest bound and NaN reads 0,
// as a float conversion outside the target's range is undefined. Inside it they truncate toward zero.
constexpr std::int32_t saturate_to_i32(double value) {
  if (value != value) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

constexpr std::uint32_t saturate_to_u32(double value) {
  if (value != value || value <= 0) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace tavn::tip::json
