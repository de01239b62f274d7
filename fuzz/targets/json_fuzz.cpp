// SPDX-License-Identifier: Apache-2.0
// The one JSON reader: any bytes, with and without its depth and duplicate-key limits; the numbers
// of what it accepts are read back in every form. Keeping arrays of numbers as one text changes
// neither a verdict nor a value.
#include <cstdlib>
#include <vector>

#include "ime_core/json/json.h"
#include "support/fuzz_input.h"

namespace {

void read_numbers(const tavn::JsonValue& value, std::size_t depth) {
  if (depth > 64) return;  // a deep tree is walked only near its root; the reader bounds its own
  if (value.is_number()) {
    (void)value.as_u64();
    (void)value.as_i64();
    (void)value.as_f64();
  }
  for (const auto& item : value.items) read_numbers(item, depth + 1);
  for (const auto& member : value.members) read_numbers(member.value, depth + 1);
  if (value.is_object() && !value.members.empty() && value.find(value.members.front().key) == nullptr) std::abort();
}

// `compacted` read with number arrays kept as one text, `plain` without.
void same_values(const tavn::JsonValue& plain, const tavn::JsonValue& compacted, std::size_t depth) {
  if (depth > 64) return;
  if (compacted.is_number_array()) {
    CHECK(plain.is_array());
    const std::vector<tavn::JsonValue> numbers = compacted.number_array_items();
    CHECK(numbers.size() == plain.items.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      CHECK(plain.items[i].is_number());
      CHECK(numbers[i].text == plain.items[i].text);
    }
    return;
  }
  CHECK(plain.kind == compacted.kind && plain.text == compacted.text && plain.boolean == compacted.boolean);
  CHECK(plain.items.size() == compacted.items.size() && plain.members.size() == compacted.members.size());
  for (std::size_t i = 0; i < plain.items.size(); ++i) same_values(plain.items[i], compacted.items[i], depth + 1);
  for (std::size_t i = 0; i < plain.members.size(); ++i) {
    CHECK(plain.members[i].key == compacted.members[i].key);
    same_values(plain.members[i].value, compacted.members[i].value, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  if (auto plain = tavn::parse_json(text)) read_numbers(*plain, 0);
  tavn::JsonParseOptions strict;
  strict.max_depth = 16;
  strict.refuse_duplicate_keys = true;
  if (auto limited = tavn::parse_json(text, strict)) read_numbers(*limited, 0);

  // Arrays of numbers kept as one text: the same verdict at the same place, the same numbers.
  tavn::JsonParseOptions compact = strict;
  compact.compact_number_arrays = true;
  auto element_by_element = tavn::parse_json(text, strict);
  auto compacted = tavn::parse_json(text, compact);
  CHECK(element_by_element.has_value() == compacted.has_value());
  if (!compacted) {
    CHECK(compacted.error().kind == element_by_element.error().kind);
    CHECK(compacted.error().offset == element_by_element.error().offset);
  } else {
    same_values(*element_by_element, *compacted, 0);
  }
  return 0;
}
