// SPDX-License-Identifier: Apache-2.0
// A queued crash record file as the uploader reads it: any bytes give a record or none; a record
// is an object with a string summary, and what is sent of it reads back as the same record, with
// every value the file held (a key given twice would lose one of them).
#include <cstddef>
#include <string>

#include "net/crash_upload.h"
#include "support/fuzz_input.h"

namespace {

std::size_t value_count(const tavn::JsonValue& value) {
  std::size_t count = 1;
  for (const tavn::JsonValue& item : value.items) count += value_count(item);
  for (const tavn::JsonMember& member : value.members) count += value_count(member.value);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::optional<JsonValue> record = parse_crash_record(tavn::fuzz::as_text(data, size));
  if (!record) return 0;
  CHECK(record->is_object() && record->find("summary") && record->find("summary")->is_string());
  const std::string sent = sorted_json(*record);
  const std::optional<JsonValue> again = parse_crash_record(sent);
  CHECK(again.has_value());
  CHECK(sorted_json(*again) == sent);
  CHECK(value_count(*again) == value_count(*record));
  CHECK(crash_upload_body({*record}) == "{\"reports\":[" + sent + "]}");
  return 0;
}
