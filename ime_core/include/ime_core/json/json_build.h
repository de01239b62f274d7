// SPDX-License-Identifier: Apache-2.0
#pragma once
// Values built in code rather than parsed: a number holds the text it is written as.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/json/json.h"

namespace tavn {

inline JsonValue json_string(std::string text) {
  JsonValue value;
  value.kind = JsonValue::Kind::String;
  value.text = std::move(text);
  return value;
}

inline JsonValue json_number_text(std::string written) {
  JsonValue value;
  value.kind = JsonValue::Kind::Number;
  value.text = std::move(written);
  return value;
}

inline JsonValue json_integer(std::int64_t number) { return json_number_text(std::to_string(number)); }

inline JsonValue json_bool(bool on) {
  JsonValue value;
  value.kind = JsonValue::Kind::Bool;
  value.boolean = on;
  return value;
}

// The members in the order given.
inline JsonValue json_object(std::vector<JsonMember> members) {
  JsonValue value;
  value.kind = JsonValue::Kind::Object;
  value.members = std::move(members);
  return value;
}

inline JsonValue json_array(std::vector<JsonValue> items) {
  JsonValue value;
  value.kind = JsonValue::Kind::Array;
  value.items = std::move(items);
  return value;
}

}  // namespace tavn
