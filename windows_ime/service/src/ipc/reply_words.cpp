// SPDX-License-Identifier: Apache-2.0
#include "ipc/reply_words.h"

#include "ime_core/json/json_fault_words.h"

namespace tavn::reply {
namespace {

std::string quoted_name(std::string_view name) { return "`" + std::string(name) + "`"; }

std::string counted_elements(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " element" : " elements");
}

}  // namespace

std::string missing_field(std::string_view name) { return "missing field " + quoted_name(name); }

std::string duplicate_field(std::string_view name) { return "duplicate field " + quoted_name(name); }

std::string invalid_value(const JsonValue& value, std::string_view expected) {
  return "invalid value: " + json_found_words(value) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  return "unknown variant " + quoted_name(name) + ", expected " + name_list(names);
}

std::string name_list(std::span<const std::string_view> names) {
  if (names.size() == 1) return quoted_name(names[0]);
  if (names.size() == 2) return quoted_name(names[0]) + " or " + quoted_name(names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted_name(names[i]);
  }
  return out;
}

std::string elements_in_sequence(std::size_t count) { return counted_elements(count) + " in sequence"; }

std::string with_elements(std::string_view record, std::size_t count) {
  return std::string(record) + " with " + counted_elements(count);
}

}  // namespace tavn::reply
