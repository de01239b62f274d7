// SPDX-License-Identifier: Apache-2.0
#include "data_files/embedded_records.h"

#include <fmt/format.h>

#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_fault_words.h"

namespace tavn {

Result<float> EmbeddedRecordReader::f32(const JsonValue& value) const {
  const auto v = value.is_number() ? value.as_binary64() : std::nullopt;
  if (!v) return fault(json_type_fault(value, "f32"), value);
  return static_cast<float>(*v);
}

Result<std::uint64_t> EmbeddedRecordReader::unsigned_up_to(const JsonValue& value, std::uint64_t max,
                                                           std::string_view type) const {
  // Only an integer written as such: 20.0 is not one.
  const auto v = value.is_number() ? value.as_u64() : std::nullopt;
  if (!v) return fault(json_type_fault(value, type), value);
  if (*v > max) return fault(fmt::format("invalid value: {}, expected {}", json_value_summary(value), type), value);
  return *v;
}

Result<std::uint8_t> EmbeddedRecordReader::u8(const JsonValue& value) const {
  const auto v = unsigned_up_to(value, UINT8_MAX, "u8");
  if (!v) return std::unexpected(v.error());
  return static_cast<std::uint8_t>(*v);
}

Result<std::uint16_t> EmbeddedRecordReader::u16(const JsonValue& value) const {
  const auto v = unsigned_up_to(value, UINT16_MAX, "u16");
  if (!v) return std::unexpected(v.error());
  return static_cast<std::uint16_t>(*v);
}

Result<std::uint32_t> EmbeddedRecordReader::u32(const JsonValue& value) const {
  const auto v = unsigned_up_to(value, UINT32_MAX, "u32");
  if (!v) return std::unexpected(v.error());
  return static_cast<std::uint32_t>(*v);
}

Result<std::uint64_t> EmbeddedRecordReader::u64(const JsonValue& value) const {
  return unsigned_up_to(value, UINT64_MAX, "u64");
}

Result<std::string> EmbeddedRecordReader::string(const JsonValue& value) const {
  if (!value.is_string()) return fault(json_type_fault(value, "a string"), value);
  return value.text;
}

std::string EmbeddedRecordReader::positioned(std::string_view message, std::size_t offset) const {
  const JsonPosition at = json_position(text_, offset);
  return fmt::format("{} at line {} column {}", message, at.line, at.column);
}

std::string embedded_parse_fault(const JsonError& error, std::string_view text) {
  if (json_fault_is_trailing(error, text, {})) {
    const JsonPosition at = json_position(text, error.offset);
    return fmt::format("trailing characters at line {} column {}", at.line, at.column);
  }
  return describe_json_error(error, text);
}

}  // namespace tavn
