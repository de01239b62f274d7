// SPDX-License-Identifier: Apache-2.0
#pragma once
// Strict reading of the batch records' JSON shared by the decoder's replies and the job file: an
// object's listed members, unsigned numbers of an exact width, texts, and the decoder's page
// record. A fault names what was wrong and where in the text, in the JSON reader's own words.
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_record.h"
#include "ocr/batch/input_page.h"

namespace tavn {

template <typename T>
using RecordRead = std::expected<T, JsonRecordFault>;

// Given and not null.
inline bool json_given(const JsonValue* value) { return value != nullptr && !value->is_null(); }

// The listed members of an object (null for an absent optional one). The record reader also takes
// a record's fields by position; these records are written as objects only.
template <std::size_t N>
RecordRead<std::array<const JsonValue*, N>> object_members(const JsonValue& value,
                                                           const std::array<JsonRecordField, N>& fields,
                                                           std::string_view record) {
  if (!value.is_object()) {
    return std::unexpected(JsonRecordFault{json_type_fault(value, "struct " + std::string(record)), value.end});
  }
  std::array<const JsonValue*, N> out{};
  if (auto read = read_json_record(value, fields, record, out); !read) return std::unexpected(read.error());
  return out;
}

// width: "u64" or "u32".
RecordRead<std::uint64_t> unsigned_member(const JsonValue& value, std::string_view width);
RecordRead<std::string> text_member(const JsonValue& value);

// The decoder's page record; file_key may be absent or null (then empty).
RecordRead<InputPage> read_input_page(const JsonValue& value);

}  // namespace tavn
