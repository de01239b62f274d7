// The one JSON reader: any bytes, with and without its depth and duplicate-key limits; the numbers
// of what it accepts are read back in every form.
#include <cstdlib>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  if (auto plain = tavn::parse_json(text)) read_numbers(*plain, 0);
  tavn::JsonParseOptions strict;
  strict.max_depth = 16;
  strict.refuse_duplicate_keys = true;
  if (auto limited = tavn::parse_json(text, strict)) read_numbers(*limited, 0);
  return 0;
}
