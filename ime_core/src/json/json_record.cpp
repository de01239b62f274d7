// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_record.h"

#include <fmt/format.h>

#include <algorithm>

#include "ime_core/json/json_describe.h"

namespace tavn {

// Matches an array or object to a list of fields and gives, for each field, a pointer to its value
// or null, or else a worded fault with a position. Arrays fill the fields by order and objects by
// name. One template serves both the const and the mutable entry point, so their rules cannot
// drift apart. The pointers lead into the value passed in and own nothing.
std::string json_type_fault(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json_value_summary(value), expected);
}

namespace {

template <class Value>
std::expected<void, JsonRecordFault> read_record(Value& value, std::span<const JsonRecordField> fields,
                                                 std::string_view record, std::span<Value*> out) {
  // Null marks a field as not yet seen, which the duplicate and missing checks below rely on.
  // `out` needs a slot for each field.
  std::fill(out.begin(), out.end(), nullptr);
  if (value.is_array()) {
    const auto required = static_cast<std::size_t>(
        std::count_if(fields.begin(), fields.end(), [](const JsonRecordField& f) { return f.required; }));
    // Only the count is checked: with three fields, two of them required, two or three elements
    // pass, and a field past the last element stays null.
    if (value.items.size() < required || value.items.size() > fields.size()) {
      return std::unexpected(JsonRecordFault{
          fmt::format("invalid length {}, expected struct {} with {} elements", value.items.size(), record,
                      fields.size()),
          value.end});
    }
    for (std::size_t i = 0; i < value.items.size(); ++i) out[i] = &value.items[i];
    return {};
  }
  if (!value.is_object()) {
    return std::unexpected(JsonRecordFault{json_type_fault(value, fmt::format("struct {}", record)), value.end});
  }
  for (auto& member : value.members) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A member whose key matches no field is passed over, even when it is repeated.
      if (member.key != fields[i].name) continue;
      if (out[i] != nullptr) {
        return std::unexpected(JsonRecordFault{fmt::format("duplicate field `{}`", fields[i].name), member.value.end});
      }
      out[i] = &member.value;
      break;
    }
  }
  // This waits until all members are read, and reports the first missing field in the order of
  // `fields`.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && out[i] == nullptr) {
      return std::unexpected(JsonRecordFault{fmt::format("missing field `{}`", fields[i].name), value.end});
    }
  }
  return {};
}

}  // namespace

std::expected<void, JsonRecordFault> read_json_record(const JsonValue& value, std::span<const JsonRecordField> fields,
                                                      std::string_view record, std::span<const JsonValue*> out) {
  return read_record(value, fields, record, out);
}

std::expected<void, JsonRecordFault> read_json_record(JsonValue& value, std::span<const JsonRecordField> fields,
                                                      std::string_view record, std::span<JsonValue*> out) {
  return read_record(value, fields, record, out);
}

}  // namespace tavn
