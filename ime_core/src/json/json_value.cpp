// SPDX-License-Identifier: Apache-2.0
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ime_core/json/json.h"

namespace tavn {
namespace {

// Implements the JSON value tree: its destruction, lookup by key, the unpacking of compact number
// arrays and the conversion of numbers. A number stays text until it is asked for, and a
// conversion must use up the whole text or it gives nothing. Deep trees are taken apart through a
// work list instead of by nested destructor calls.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool has_children(const JsonValue& value) { return !value.items.empty() || !value.members.empty(); }

// A container whose children are all leaves can die where it is: its destructor goes one level
// down and no further.
bool has_grandchildren(const JsonValue& value) {
  for (const JsonValue& item : value.items) {
    if (has_children(item)) return true;
  }
  for (const JsonMember& member : value.members) {
    if (has_children(member.value)) return true;
  }
  return false;
}

}  // namespace

// Left to the member vectors alone, destruction would recurse once per level, and a deeply nested
// value could exhaust the stack.
JsonValue::~JsonValue() {
  // Every deeper container is moved out before its holder dies, so each destructor below sees at
  // most two levels of children.
  if (!has_children(*this)) return;
  std::vector<JsonValue> pending;
  auto take_nested = [&pending](JsonValue& value) {
    for (JsonValue& item : value.items) {
      if (has_grandchildren(item)) pending.push_back(std::move(item));
    }
    for (JsonMember& member : value.members) {
      if (has_grandchildren(member.value)) pending.push_back(std::move(member.value));
    }
  };
  take_nested(*this);
  while (!pending.empty()) {
    // The value is moved out before the pop because take_nested may grow `pending`, which would
    // invalidate a reference to its last element.
    JsonValue value = std::move(pending.back());
    pending.pop_back();
    take_nested(value);
  }
}

// With repeated keys the first one wins. The result is null when no member has the key, as for a
// value without members.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) { return const_cast<JsonValue*>(std::as_const(*this).find(key)); }

std::vector<JsonValue> JsonValue::number_array_items() const {
  std::vector<JsonValue> numbers;
  if (kind != Kind::NumberArray) return numbers;
  // One more than the commas: `1,2,3` has two and holds three numbers. The parser leaves `[]` an
  // ordinary array, so there is at least one.
  numbers.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  std::string_view rest = text;
  for (;;) {
    const std::size_t comma = rest.find(',');
    JsonValue& number = numbers.emplace_back();
    number.kind = Kind::Number;
    number.text.assign(rest.substr(0, comma));
    // The text keeps no position for single elements, so each one carries the end of the whole
    // array.
    number.end = end;
    if (comma == std::string_view::npos) return numbers;
    rest.remove_prefix(comma + 1);
  }
}

// The spelling decides, not the value: `1.0` and `1e3` give nothing, and neither does
// 18446744073709551616, which is one too large.
std::optional<std::uint64_t> json_number_u64(std::string_view written) {
  if (!all_digits(written)) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
  if (error != std::errc() || end != written.data() + written.size()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> JsonValue::as_u64() const {
  if (kind != Kind::Number) return std::nullopt;
  return json_number_u64(text);
}

std::optional<std::int64_t> JsonValue::as_i64() const {
  if (kind != Kind::Number) return std::nullopt;
  std::string_view digits = text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (!all_digits(digits)) return std::nullopt;
  std::int64_t value = 0;
  // The sign is removed only for the digit check. Parsing it with the digits lets
  // -9223372036854775808 through, whose magnitude alone would not fit.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> json_number_binary64(std::string_view written) {
  double value = 0.0;
  auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
  if (error == std::errc() && end == written.data() + written.size()) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;
  // Out of range either way: strtod in the C locale tells overflow (infinity) from underflow.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  // `1e400` gives infinity and `1e-400` gives zero. The copy supplies the terminating zero that
  // strtod_l needs, and the fixed locale keeps the decimal separator a point.
  return ::strtod_l(std::string(written).c_str(), nullptr, c_locale);
}

std::optional<double> JsonValue::as_binary64() const {
  if (kind != Kind::Number) return std::nullopt;
  return json_number_binary64(text);
}

// Unlike as_binary64, this refuses a number too large for a double; one that underflows still
// gives its rounded value.
std::optional<double> JsonValue::as_f64() const {
  std::optional<double> value = as_binary64();
  if (value && std::isinf(*value)) return std::nullopt;
  return value;
}

}  // namespace tavn
