// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/query_pattern.h"

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Checks that a composition's spans cover the queried keys exactly, with no gap, overlap or rest.
// For the keys ni'hao, spans 0-2, 2-3 and 3-6 pass.
bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool only_apostrophes(std::string_view text) { return text.find_first_not_of('\'') == std::string_view::npos; }

}  // namespace

bool match_query_pattern(const ChineseComposition& composition, std::string_view keys) {
  if (composition.keys != keys || holds_nul(keys)) return false;
  if (keys.empty()) return composition.spans.empty();
  // End of the part covered so far; each span has to start here, and after the last one it has to
  // equal the key length.
  std::uint64_t at = 0;
  for (const CompositionSpan& span : composition.spans) {
    if (span.start != at || span.start >= span.end || span.end > keys.size()) return false;
    // The range check above comes first, so both offsets lie within the keys.
    if (!is_char_boundary(keys, span.start) || !is_char_boundary(keys, span.end)) return false;
    if (span.text.empty() || holds_nul(span.text)) return false;
    const std::string_view slice = keys.substr(span.start, span.end - span.start);
    if (span.kind == SpanKind::Separator && (span.text != slice || !only_apostrophes(slice))) return false;
    if (span.kind == SpanKind::Raw && (span.text != slice || slice.find('\'') != std::string_view::npos)) return false;
    at = span.end;
  }
  return at == keys.size();
}

}  // namespace tavn
