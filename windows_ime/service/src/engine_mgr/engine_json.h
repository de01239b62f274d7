// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readers of the JSON texts the engine call surface returns: candidate rows, the syllables and the
// composition of a Chinese page, and the evidence of association candidates. Each record may come
// as an object or as an array of its fields in order; members a record does not list are ignored,
// a listed member given twice is refused. Errors say where, by line and column.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/engine_texts.h"
#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"

namespace tavn {

inline constexpr std::string_view kScoreNotFinite = "候选分数不是有限值";
inline constexpr std::string_view kUnknownSpanKind = "未知组字片段类型";
inline constexpr std::string_view kInvalidComposition = "invalid Chinese composition";

// A reader's fault, with where it was found in the text when it has a place.
struct EngineJsonError {
  std::string message;
  std::optional<JsonPosition> position;
};

// The message, followed by " at line L column C" when the error has a position.
std::string json_error_text(const EngineJsonError& error);

// One candidate row: w, s, n, p, t, source.
struct EngineRow {
  std::string w;
  double s = 0.0;
  std::uint64_t n = 0;
  std::optional<std::string> p;
  std::optional<std::string> t;  // segments joined with U+001F
  std::optional<std::string> source;

  bool operator==(const EngineRow&) const = default;
};

// One syllable of a Chinese page: w, s, start, end.
struct PageSyllable {
  std::string w;
  double s = 0.0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;

  bool operator==(const PageSyllable&) const = default;
};

enum class SpanKind : std::uint8_t { Syllable = 0, Open = 1, Abbreviated = 2, Corrected = 3, Raw = 4, Separator = 5 };

// "syllable", "open", "abbreviated", "corrected", "raw", "separator"; exact names only.
std::optional<SpanKind> span_kind_from_name(std::string_view name);
// The name of a kind, as span_kind_from_name reads it.
std::string_view span_kind_name(SpanKind kind);

struct CompositionSpan {
  std::string text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  SpanKind kind = SpanKind::Syllable;

  bool operator==(const CompositionSpan&) const = default;
};

// The segmentation of a Chinese key string.
struct ChineseComposition {
  std::string keys;
  std::vector<CompositionSpan> spans;

  bool operator==(const ChineseComposition&) const = default;
};

// A JSON array of rows; a score that is not finite fails the whole text with "候选分数不是有限值".
Result<std::vector<EngineRow>> parse_candidate_rows(std::string_view text);

// Rows as engine candidates: no page row, segments split from t, row kind 0; the source is dropped.
std::vector<EngineCandidate> rows_to_candidates(std::vector<EngineRow> rows);

std::expected<std::vector<PageSyllable>, EngineJsonError> parse_page_syllables(std::string_view text);

// Moves the syllables into the page's list unchanged.
void collect_syllables(std::vector<PageSyllable>& page, std::vector<PageSyllable> parsed);

// The composition, its span kinds named, checked against the request's keys (match_query_pattern):
// "未知组字片段类型" for another kind, "invalid Chinese composition" when it does not fit the keys.
Result<ChineseComposition> parse_composition_spans(std::string_view text, std::string_view request_keys);

// A JSON array of arbitrary values, one per association candidate.
std::expected<std::vector<JsonValue>, EngineJsonError> parse_association_evidence(std::string_view text);

// The readers above read their records straight from the text and fall back on these, which read
// the parsed tree, for every text they decline, faults included: these tell what is wrong and
// where. Callable on their own so that tests hold the two ways to each other.
namespace engine_json_tree {
Result<std::vector<EngineRow>> candidate_rows(std::string_view text);
std::expected<std::vector<PageSyllable>, EngineJsonError> page_syllables(std::string_view text);
Result<ChineseComposition> composition_spans(std::string_view text, std::string_view request_keys);
}  // namespace engine_json_tree

}  // namespace tavn
