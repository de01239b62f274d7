// SPDX-License-Identifier: Apache-2.0
#include "ime_core/segment_record/segment_record.h"

#include <fmt/format.h>

#include <bit>
#include <iterator>
#include <string_view>

#include "ime_core/zh_realtime/json_quote.h"

namespace tavn {
namespace {

// Writes a segment record as one JSON object with a fixed key order, appending each part to a
// single string and passing the two free texts through the quoting helper.
std::string_view bool_text(bool v) { return v ? "true" : "false"; }

}  // namespace

std::string segment_record_json(const SegmentRecord& r) {
  std::string out;
  // Fixed keys and punctuation come to about 250 bytes; numbers, texts and ends add the rest.
  out.reserve(320 + r.text.size() + r.reading.size() + 7 * r.syllable_ends.size());
  // The iterator appends to the string's current end, so formatted writes and direct appends can
  // alternate without renewing it.
  auto it = std::back_inserter(out);
  fmt::format_to(it, R"({{"ordinal":{},"start":{},"end":{},"word":{},"text":)", r.ordinal, r.start, r.end, r.word);
  append_json_quoted(out, r.text);
  out.append(R"(,"reading":)");
  append_json_quoted(out, r.reading);
  // The bonus is written as the 16 hex digits of its bit pattern, which loses no precision: 1.0
  // gives 3ff0000000000000.
  fmt::format_to(it,
                 R"(,"bonus_bits":"{:016x}","mode":{},"flags":{},"exact":{},"narrow":{},"lexical":{},)"
                 R"("unedited":{},"raw_start":{},"raw_end":{},"start_pending":{},"end_pending":{},)"
                 R"("syllable_ends":[)",
                 std::bit_cast<std::uint64_t>(r.bonus), unsigned{r.mode}, unsigned{r.flags}, bool_text(r.exact),
                 bool_text(r.narrow), bool_text(r.lexical), bool_text(r.unedited), r.raw_start, r.raw_end,
                 bool_text(r.start_pending), bool_text(r.end_pending));
  for (std::size_t i = 0; i < r.syllable_ends.size(); ++i) {
    // Ends 2 and 5 come out as [2, 5], and an empty list as [].
    if (i > 0) out.append(", ");
    fmt::format_to(it, "{}", r.syllable_ends[i]);
  }
  out.append("]}");
  return out;
}

}  // namespace tavn
