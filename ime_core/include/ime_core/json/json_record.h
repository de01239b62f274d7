// SPDX-License-Identifier: Apache-2.0
#pragma once
// Records read out of parsed JSON: an object by member names, or an array giving the fields by
// position in the record's order. Members a record does not list are ignored; a listed member
// given twice, a required one missing, or an array of a length the record cannot have is a fault
// that names the member or the record, with the offset just past the value it was found in.
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"

namespace tavn {

struct JsonRecordField {
  std::string_view name;
  bool required = true;
};

struct JsonRecordFault {
  std::string message;  // "missing field `w`", "duplicate field `w`", "invalid length 7, expected struct Row with 6 elements"
  std::size_t offset = 0;
};

// Fills out[i] with the value of fields[i], or null when an optional field is absent. An array
// must give every required field (they come first) and at most all of them. record is the name
// the faults use, e.g. "Row".
std::expected<void, JsonRecordFault> read_json_record(const JsonValue& value, std::span<const JsonRecordField> fields,
                                                      std::string_view record, std::span<const JsonValue*> out);
// The same for a reader that takes the fields' values over.
std::expected<void, JsonRecordFault> read_json_record(JsonValue& value, std::span<const JsonRecordField> fields,
                                                      std::string_view record, std::span<JsonValue*> out);

// "invalid type: <summary>, expected <what>", for a value of another kind than a reader wants.
std::string json_type_fault(const JsonValue& value, std::string_view expected);

}  // namespace tavn
