// SPDX-License-Identifier: Apache-2.0
#include "ipc/reply_fields.h"

#include <limits>

#include "ipc/message_fields.h"
#include "ipc/reply_words.h"

namespace tavn::reply {
namespace {

// An integer within [min, max]: one outside is a wrong value, anything else a wrong type.
template <class T>
Fault read_integer(const JsonValue& value, T& out, std::string_view expected) {
  if (!value.is_number()) return json_invalid_type(value, expected);
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  constexpr auto min = static_cast<std::int64_t>(std::numeric_limits<T>::min());
  const JsonClassedNumber number = classify_json_number(value);
  switch (number.number_class) {
    case JsonNumberClass::unsigned_integer:
      if (number.unsigned_value > max) return invalid_value(value, expected);
      out = static_cast<T>(number.unsigned_value);
      return std::nullopt;
    case JsonNumberClass::negative_integer:
      if (number.negative_value < min) return invalid_value(value, expected);
      out = static_cast<T>(number.negative_value);
      return std::nullopt;
    case JsonNumberClass::floating_point:
      break;
  }
  return json_invalid_type(value, expected);
}

template <class E, std::size_t N>
Fault read_named(const JsonValue& value, const std::array<std::string_view, N>& names, E& out) {
  std::size_t index = 0;
  if (Fault fault = read_plain_enum(value, names, index)) return fault;
  out = static_cast<E>(index);
  return std::nullopt;
}

}  // namespace

Fault read(JsonValue& value, bool& out) {
  if (!value.is_bool()) return json_invalid_type(value, "a boolean");
  out = value.boolean;
  return std::nullopt;
}

Fault read(JsonValue& value, std::uint32_t& out) { return read_integer(value, out, "u32"); }
Fault read(JsonValue& value, std::int32_t& out) { return read_integer(value, out, "i32"); }
Fault read(JsonValue& value, std::uint64_t& out) { return read_integer(value, out, "u64"); }

Fault read(JsonValue& value, double& out) {
  if (!value.is_number()) return json_invalid_type(value, "f64");
  // Integers are taken to the nearest binary64; a number beyond its range has no value to take.
  const std::optional<double> number = value.as_f64();
  if (!number) return invalid_value(value, "f64");
  out = *number;
  return std::nullopt;
}

Fault read(JsonValue& value, std::string& out) {
  if (!value.is_string()) return json_invalid_type(value, "a string");
  out = std::move(value.text);
  return std::nullopt;
}

Fault read(JsonValue& value, OfflineState& out) { return read_named(value, message_fields::kOfflineStateNames, out); }

Fault read(JsonValue& value, OcrAvailability& out) {
  return read_named(value, message_fields::kOcrAvailabilityNames, out);
}

Fault read_plain_enum(const JsonValue& value, std::span<const std::string_view> names, std::size_t& index) {
  const JsonValue* unit = nullptr;
  std::string_view name;
  if (value.is_string()) {
    name = value.text;
  } else if (value.is_object()) {
    if (value.members.size() != 1) return invalid_value(value, "map with a single key");
    name = value.members.front().key;
    unit = &value.members.front().value;
  } else {
    return json_invalid_type(value, "string or map");
  }
  std::size_t found = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) found = i;
  }
  if (found == names.size()) return unknown_variant(name, names);
  if (unit && !unit->is_null() && !(unit->is_object() && unit->members.empty())) {
    return json_invalid_type(*unit, "unit");
  }
  index = found;
  return std::nullopt;
}

}  // namespace tavn::reply
