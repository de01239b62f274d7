// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/record_json.h"

#include <limits>

namespace tavn {
namespace {

// Turns JSON values into checked numbers, texts and a page record, handing back a fault in place
// of the value at the first thing that does not fit. The order of this table matters:
// object_members returns one pointer per entry in the same order, and read_input_page unpacks them
// by position. A field added or moved here must be added or moved there too, or a value lands
// under the wrong name. The false on the last entry lets that member be absent.
constexpr std::array<JsonRecordField, 7> kPageFields = {{{"global_index"},
                                                         {"source_index"},
                                                         {"page_index"},
                                                         {"page_count"},
                                                         {"label"},
                                                         {"binding_hash"},
                                                         {"file_key", false}}};

}  // namespace

RecordRead<std::uint64_t> unsigned_member(const JsonValue& value, std::string_view width) {
  if (!value.is_number()) return std::unexpected(JsonRecordFault{json_type_fault(value, width), value.end});
  // Only the exact text "u32" selects the smaller limit; other widths get the 64-bit one. The
  // width is also the word the fault names as expected.
  const std::uint64_t max =
      width == "u32" ? std::numeric_limits<std::uint32_t>::max() : std::numeric_limits<std::uint64_t>::max();
  const std::optional<std::uint64_t> number = value.as_u64();
  // The value is tested for presence before it is compared. 4294967296 is one past the 32-bit
  // limit, so it is a fault as "u32" and is returned as "u64".
  if (!number || *number > max) {
    return std::unexpected(
        JsonRecordFault{"invalid value: " + json_value_summary(value) + ", expected " + std::string(width), value.end});
  }
  return *number;
}

RecordRead<std::string> text_member(const JsonValue& value) {
  if (!value.is_string()) return std::unexpected(JsonRecordFault{json_type_fault(value, "a string"), value.end});
  return value.text;
}

RecordRead<InputPage> read_input_page(const JsonValue& value) {
  auto members = object_members(value, kPageFields, "InputPage");
  if (!members) return std::unexpected(members.error());
  const auto& [global_index, source_index, page_index, page_count, label, binding_hash, file_key] = *members;
  // Members are checked one after another in table order, so when several are bad the fault is
  // about the first of them.
  auto global = unsigned_member(*global_index, "u64");
  if (!global) return std::unexpected(global.error());
  auto source = unsigned_member(*source_index, "u64");
  if (!source) return std::unexpected(source.error());
  auto index = unsigned_member(*page_index, "u32");
  if (!index) return std::unexpected(index.error());
  auto count = unsigned_member(*page_count, "u32");
  if (!count) return std::unexpected(count.error());
  auto label_text = text_member(*label);
  if (!label_text) return std::unexpected(label_text.error());
  auto hash = text_member(*binding_hash);
  if (!hash) return std::unexpected(hash.error());
  InputPage page;
  page.global_index = *global;
  page.source_index = *source;
  // Nothing is cut off by the casts: both numbers were read as "u32" above, so they are at most
  // 4294967295.
  page.page_index = static_cast<std::uint32_t>(*index);
  page.page_count = static_cast<std::uint32_t>(*count);
  page.label = std::move(*label_text);
  page.binding_hash = std::move(*hash);
  // Absent and null both leave the key as the new page has it; a given value that is not a string
  // is still a fault.
  if (json_given(file_key)) {
    auto key = text_member(*file_key);
    if (!key) return std::unexpected(key.error());
    page.file_key = std::move(*key);
  }
  return page;
}

}  // namespace tavn
