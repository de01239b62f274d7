// SPDX-License-Identifier: Apache-2.0
#pragma once
// JSON values of the engine contract files and report. Numbers keep their kind as written
// (JsonValue::text): a non-negative integer, a negative integer or floating point. Objects are
// written in ascending byte key order at every depth, whatever order they were built or read in;
// a floating-point zero is written "0.0".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

JsonValue contract_object(std::vector<JsonMember> members);  // kept as given; writers sort
JsonValue contract_string(std::string text);
JsonValue contract_u64(std::uint64_t value);
JsonValue contract_i64(std::int64_t value);
JsonValue contract_f64(double value);  // written so it reads back as floating point; non-finite -> null
JsonValue contract_bool(bool value);
JsonValue contract_null();
JsonValue contract_array(std::vector<JsonValue> items);

std::string contract_json_compact(const JsonValue& value);   // no blanks
std::string contract_json_indented(const JsonValue& value);  // two blanks per level

// A member that is a non-negative integer written without fraction or exponent, below 2^32;
// anything else fails with "非法整数 <key>".
Result<std::uint32_t> contract_integer_field(const JsonValue& object, std::string_view key);
// A member that is a string; anything else fails with "缺少字符串字段 <key>".
Result<std::string> contract_string_field(const JsonValue& object, std::string_view key);

// The failure message, or none when equal. `path` names the place in the report.
std::optional<std::string> compare_contract_value(const JsonValue& actual, const JsonValue& expected,
                                                  std::string_view path);
// A produced scenario result against its reference scenario; `prefix` is "scenarios[<i>]".
std::optional<std::string> compare_scenario_result(const JsonValue& produced, const JsonValue& reference,
                                                   std::string_view prefix);

}  // namespace tavn
