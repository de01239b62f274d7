// SPDX-License-Identifier: Apache-2.0
#pragma once
// The words of the reply reader's faults, filled in the same templates at every depth. What a
// value was reads as json_found_words tells it ("integer `7`", "sequence", "map").
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"

namespace tavn::reply {

std::string missing_field(std::string_view name);    // "missing field `eaten`"
std::string duplicate_field(std::string_view name);  // "duplicate field `t`"
// "invalid value: integer `-1`, expected u32"
std::string invalid_value(const JsonValue& value, std::string_view expected);
// "invalid length 1, expected struct Cand with 4 elements"
std::string invalid_length(std::size_t length, std::string_view expected);
// "unknown variant `ack`, expected one of `InputLanguage`, ..., `Error`": the name as received.
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);
// "0 elements in sequence", "1 element in sequence", "2 elements in sequence".
std::string elements_in_sequence(std::size_t count);
// "struct Cand with 4 elements", "struct variant ServerEvent::InputReady with 1 element".
std::string with_elements(std::string_view record, std::size_t count);

}  // namespace tavn::reply
