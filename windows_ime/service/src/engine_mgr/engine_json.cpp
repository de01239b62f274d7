// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_json.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "engine_mgr/query_pattern.h"
#include "ime_core/json/json_cursor.h"
#include "ime_core/json/json_record.h"

namespace tavn {
namespace {

// Turns the engine's JSON texts into rows, syllables, compositions and evidence, and words the
// errors when a text does not fit. Rows, syllables and compositions are first read straight from
// the text; when that pass gives up, the text is parsed again into a tree, whose readers either
// accept it or say what is wrong and where. Both passes share the field tables and the closing
// checks, so scores, span names and key matching are held to the same rules either way. Evidence
// has just the tree pass, because its elements stay JSON values.
template <class T>
using Read = std::expected<T, EngineJsonError>;

// The parse error already says where.
EngineJsonError parse_error(const JsonError& error, std::string_view text) {
  // The position stays empty so that json_error_text does not append a second one.
  return EngineJsonError{describe_json_error(error, text), std::nullopt};
}

EngineJsonError fault_at(std::string message, std::size_t offset, std::string_view text) {
  return EngineJsonError{std::move(message), json_position(text, offset)};
}

// Reads what a record's fields hold; each reader names what it expected.
class FieldReader {
 public:
  // Keeps a view, not a copy: it must be the text the values were parsed from, since their offsets
  // are turned into lines and columns against it.
  explicit FieldReader(std::string_view text) : text_(text) {}

  // Strings are taken out of the parsed text, which is read once.
  Read<std::string> string(JsonValue& value) const {
    if (!value.is_string()) return type_fault(value, "a string");
    return std::move(value.text);
  }
  Read<std::optional<std::string>> optional_string(JsonValue* value) const {
    // A missing field and a null both give an empty optional; a value of another type is still a
    // fault.
    if (value == nullptr || value->is_null()) return std::optional<std::string>();
    auto text = string(*value);
    if (!text) return std::unexpected(std::move(text.error()));
    return std::optional<std::string>(std::move(*text));
  }
  // A number beyond binary64 reads as infinity, for the caller to refuse.
  Read<double> binary64(const JsonValue& value) const {
    const std::optional<double> number = value.as_binary64();
    if (!number) return type_fault(value, "f64");
    return *number;
  }
  Read<std::uint64_t> u64(const JsonValue& value) const {
    const std::optional<std::uint64_t> number = value.as_u64();
    if (!number) return type_fault(value, "u64");
    return *number;
  }
  std::unexpected<EngineJsonError> type_fault(const JsonValue& value, std::string_view expected) const {
    // The fault is placed at the value's end offset, not at its start.
    return std::unexpected(fault_at(json_type_fault(value, expected), value.end, text_));
  }
  template <std::size_t N>
  Read<std::array<JsonValue*, N>> record(JsonValue& value, const JsonRecordField (&fields)[N],
                                         std::string_view name) const {
    // Starts as all null pointers, so an optional field that the record lacks stays null. Callers
    // test those before use, but dereference required fields directly once this read has
    // succeeded.
    std::array<JsonValue*, N> out{};
    if (auto read = read_json_record(value, fields, name, out); !read) {
      return std::unexpected(fault_at(std::move(read.error().message), read.error().offset, text_));
    }
    return out;
  }

 private:
  std::string_view text_;
};

// The order is a contract: a field's place here is its index in read_row and its case in
// stream_row. Moving or inserting an entry means changing both, and the same holds for the tables
// below. The entries marked false may be missing.
constexpr JsonRecordField kRowFields[] = {{"w"},        {"s"},        {"n", false},
                                          {"p", false}, {"t", false}, {"source", false}};
constexpr JsonRecordField kSyllableFields[] = {{"w"}, {"s"}, {"start"}, {"end"}};
constexpr JsonRecordField kCompositionFields[] = {{"keys"}, {"spans"}};
constexpr JsonRecordField kSpanFields[] = {{"start"}, {"end"}, {"kind"}, {"text"}};

// Each step of a record stores its field or keeps the first fault.
struct Steps {
  std::optional<EngineJsonError> fault;

  template <class T, class U>
  Steps& take(Read<T> read, U& into) {
    // The argument has already been read by the time this runs, so a fault does not stop later
    // reads; it only discards their results. With both s and p wrong, the error names s, because
    // the chain runs in table order.
    if (fault) return *this;
    if (!read) {
      fault = std::move(read.error());
    } else {
      into = std::move(*read);
    }
    return *this;
  }
  template <class T>
  Read<T> done(T value) {
    // A fault replaces the whole value, so a half-filled record never leaves a reader.
    if (fault) return std::unexpected(std::move(*fault));
    return value;
  }
};

Read<EngineRow> read_row(const FieldReader& reader, JsonValue& value) {
  auto fields = reader.record(value, kRowFields, "Row");
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;
  EngineRow row;
  Steps steps;
  steps.take(reader.string(*f[0]), row.w).take(reader.binary64(*f[1]), row.s);
  // A missing n keeps the row's default. It goes through the plain u64 reader, whereas p, t and
  // source use the one that takes null as absent.
  if (f[2] != nullptr) steps.take(reader.u64(*f[2]), row.n);
  steps.take(reader.optional_string(f[3]), row.p)
      .take(reader.optional_string(f[4]), row.t)
      .take(reader.optional_string(f[5]), row.source);
  return steps.done(std::move(row));
}

Read<PageSyllable> read_syllable(const FieldReader& reader, JsonValue& value) {
  auto fields = reader.record(value, kSyllableFields, "Syllable");
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;
  PageSyllable syllable;
  Steps steps;
  steps.take(reader.string(*f[0]), syllable.w)
      .take(reader.binary64(*f[1]), syllable.s)
      .take(reader.u64(*f[2]), syllable.start)
      .take(reader.u64(*f[3]), syllable.end);
  return steps.done(std::move(syllable));
}

// A span as written: its kind still a name.
struct WrittenSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string kind;
  std::string text;
};

struct WrittenComposition {
  std::string keys;
  std::vector<WrittenSpan> spans;
};

Read<WrittenSpan> read_span(const FieldReader& reader, JsonValue& value) {
  auto fields = reader.record(value, kSpanFields, "Span");
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;
  WrittenSpan span;
  Steps steps;
  steps.take(reader.u64(*f[0]), span.start)
      .take(reader.u64(*f[1]), span.end)
      .take(reader.string(*f[2]), span.kind)
      .take(reader.string(*f[3]), span.text);
  return steps.done(std::move(span));
}

// The elements of an array, each read by read_one.
template <class T, class ReadOne>
Read<std::vector<T>> read_list(const FieldReader& reader, JsonValue& value, ReadOne read_one) {
  if (!value.is_array()) return reader.type_fault(value, "a sequence");
  std::vector<T> list;
  list.reserve(value.items.size());
  for (JsonValue& item : value.items) {
    Read<T> one = read_one(reader, item);
    // The first bad element ends the list with its own error; the elements before it are dropped.
    if (!one) return std::unexpected(std::move(one.error()));
    list.push_back(std::move(*one));
  }
  return list;
}

Read<WrittenComposition> read_composition(const FieldReader& reader, JsonValue& value) {
  auto fields = reader.record(value, kCompositionFields, "Composition");
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;
  WrittenComposition composition;
  Steps steps;
  steps.take(reader.string(*f[0]), composition.keys)
      .take(read_list<WrittenSpan>(reader, *f[1], read_span), composition.spans);
  return steps.done(std::move(composition));
}

// The same records read straight from the text; false where the tree reader must say why (or
// reads a form these leave to it).
bool stream_row(JsonCursor& in, EngineRow& row) {
  // The cursor passes the field's index in the table, and default stands for the last one, source.
  // Returning false gives up the whole text, not just this row.
  return in.record(kRowFields, [&](std::size_t field) {
    switch (field) {
      case 0: return in.string(row.w);
      case 1: return in.binary64(row.s);
      case 2: return in.u64(row.n);
      case 3: return in.optional_string(row.p);
      case 4: return in.optional_string(row.t);
      default: return in.optional_string(row.source);
    }
  });
}

bool stream_syllable(JsonCursor& in, PageSyllable& syllable) {
  return in.record(kSyllableFields, [&](std::size_t field) {
    switch (field) {
      case 0: return in.string(syllable.w);
      case 1: return in.binary64(syllable.s);
      case 2: return in.u64(syllable.start);
      default: return in.u64(syllable.end);
    }
  });
}

bool stream_span(JsonCursor& in, WrittenSpan& span) {
  return in.record(kSpanFields, [&](std::size_t field) {
    switch (field) {
      case 0: return in.u64(span.start);
      case 1: return in.u64(span.end);
      case 2: return in.string(span.kind);
      default: return in.string(span.text);
    }
  });
}

template <class T, class StreamOne>
bool stream_list(JsonCursor& in, std::vector<T>& list, StreamOne stream_one) {
  // The element is appended first and filled in place. A failed read leaves it half filled, which
  // does not matter because stream_whole then discards the whole list.
  return in.array([&] { return stream_one(in, list.emplace_back()); });
}

bool stream_composition(JsonCursor& in, WrittenComposition& composition) {
  return in.record(kCompositionFields, [&](std::size_t field) {
    if (field == 0) return in.string(composition.keys);
    return stream_list(in, composition.spans, stream_span);
  });
}

// The whole text as one value read by stream_one, with only white space after it.
template <class T, class StreamOne>
std::optional<T> stream_whole(std::string_view text, StreamOne stream_one) {
  JsonCursor in(text);
  std::optional<T> value(std::in_place);
  // An empty result is not yet an error, only a request for the tree reader. A text such as "[] x"
  // reads as an empty list but is not at its end, so it goes there too.
  if (!stream_one(in, *value) || !in.at_end()) return std::nullopt;
  return value;
}

bool stream_rows(JsonCursor& in, std::vector<EngineRow>& rows) { return stream_list(in, rows, stream_row); }
bool stream_syllables(JsonCursor& in, std::vector<PageSyllable>& syllables) {
  return stream_list(in, syllables, stream_syllable);
}

// Checked once the whole text has been read, so a damaged text fails as a reader error first.
Result<std::vector<EngineRow>> with_finite_scores(std::vector<EngineRow> rows) {
  for (const EngineRow& row : rows) {
    // A score such as 1e999 is valid JSON but lies beyond binary64 and reads as infinity, so the
    // type checks let it through and it is refused here. One such row refuses the whole list; an
    // empty list passes.
    if (!std::isfinite(row.s)) return fail(std::string(kScoreNotFinite));
  }
  return rows;
}

Result<ChineseComposition> named_and_matched(WrittenComposition written, std::string_view request_keys) {
  ChineseComposition composition;
  composition.keys = std::move(written.keys);
  composition.spans.reserve(written.spans.size());
  // Names are resolved before the spans are matched with the keys, so a composition with both an
  // unknown kind and a mismatch reports the unknown kind.
  for (WrittenSpan& span : written.spans) {
    const std::optional<SpanKind> kind = span_kind_from_name(span.kind);
    if (!kind) return fail(std::string(kUnknownSpanKind));
    composition.spans.push_back(CompositionSpan{std::move(span.text), span.start, span.end, *kind});
  }
  if (!match_query_pattern(composition, request_keys)) return fail(std::string(kInvalidComposition));
  return composition;
}

Read<JsonValue> parse_whole(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return std::unexpected(parse_error(parsed.error(), text));
  return std::move(*parsed);
}

}  // namespace

std::string json_error_text(const EngineJsonError& error) {
  if (!error.position || error.position->line == 0) return error.message;
  return fmt::format("{} at line {} column {}", error.message, error.position->line, error.position->column);
}

namespace {
// Listed in the order of SpanKind's values, because the functions below cast between index and
// kind: "corrected" is at index 3 and so is the kind of value 3. A new kind needs its name at the
// matching place.
constexpr std::string_view kSpanKindNames[] = {"syllable", "open", "abbreviated", "corrected", "raw", "separator"};
}  // namespace

// There is no range check, so the kind must be one that has a name in the table.
std::string_view span_kind_name(SpanKind kind) { return kSpanKindNames[static_cast<std::size_t>(kind)]; }

std::optional<SpanKind> span_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSpanKindNames); ++i) {
    // The match is exact, including case; the empty optional lets the caller choose the error.
    if (kSpanKindNames[i] == name) return static_cast<SpanKind>(i);
  }
  return std::nullopt;
}

namespace engine_json_tree {

// Faults come out in a fixed order: text that does not parse, then a row of the wrong shape, then
// a score that is not finite.
Result<std::vector<EngineRow>> candidate_rows(std::string_view text) {
  const FieldReader reader(text);
  auto parsed = parse_whole(text);
  if (!parsed) return fail(json_error_text(parsed.error()));
  auto rows = read_list<EngineRow>(reader, *parsed, read_row);
  if (!rows) return fail(json_error_text(rows.error()));
  return with_finite_scores(std::move(*rows));
}

// Unlike the other two tree readers, it returns the error with its position still separate from
// the message.
std::expected<std::vector<PageSyllable>, EngineJsonError> page_syllables(std::string_view text) {
  const FieldReader reader(text);
  auto parsed = parse_whole(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return read_list<PageSyllable>(reader, *parsed, read_syllable);
}

Result<ChineseComposition> composition_spans(std::string_view text, std::string_view request_keys) {
  const FieldReader reader(text);
  auto parsed = parse_whole(text);
  if (!parsed) return fail(json_error_text(parsed.error()));
  auto written = read_composition(reader, *parsed);
  if (!written) return fail(json_error_text(written.error()));
  return named_and_matched(std::move(*written), request_keys);
}

}  // namespace engine_json_tree

Result<std::vector<EngineRow>> parse_candidate_rows(std::string_view text) {
  auto rows = stream_whole<std::vector<EngineRow>>(text, stream_rows);
  // The tree reader starts over from the first character and may still accept the text, so only
  // texts the quick pass refuses are read twice.
  if (!rows) return engine_json_tree::candidate_rows(text);
  return with_finite_scores(std::move(*rows));
}

std::vector<EngineCandidate> rows_to_candidates(std::vector<EngineRow> rows) {
  std::vector<EngineCandidate> candidates;
  candidates.reserve(rows.size());
  for (EngineRow& row : rows) {
    EngineCandidate candidate;
    candidate.text = std::move(row.w);
    // Split from t, which may be absent. The row's source is not carried over, and the candidate
    // fields not set here keep their defaults; candidates stay in row order, one per row.
    candidate.segments = split_segments(row.t);
    candidate.p_text = std::move(row.p);
    candidate.score = row.s;
    candidate.n = row.n;
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

std::expected<std::vector<PageSyllable>, EngineJsonError> parse_page_syllables(std::string_view text) {
  auto syllables = stream_whole<std::vector<PageSyllable>>(text, stream_syllables);
  if (!syllables) return engine_json_tree::page_syllables(text);
  return std::move(*syllables);
}

// Appends in parsed order and keeps what the page already holds, so several parsed lists can be
// gathered into one page.
void collect_syllables(std::vector<PageSyllable>& page, std::vector<PageSyllable> parsed) {
  for (PageSyllable& syllable : parsed) page.push_back(std::move(syllable));
}

Result<ChineseComposition> parse_composition_spans(std::string_view text, std::string_view request_keys) {
  auto written = stream_whole<WrittenComposition>(text, stream_composition);
  // The request's keys go along, since the tree path ends in the same match against them.
  if (!written) return engine_json_tree::composition_spans(text, request_keys);
  return named_and_matched(std::move(*written), request_keys);
}

std::expected<std::vector<JsonValue>, EngineJsonError> parse_association_evidence(std::string_view text) {
  auto parsed = parse_whole(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  // Only the outer array is checked here. The elements are handed on as parsed, whatever their
  // type, and their number is not compared with anything.
  if (!parsed->is_array()) {
    return std::unexpected(fault_at(json_type_fault(*parsed, "a sequence"), parsed->end, text));
  }
  return std::move(parsed->items);
}

}  // namespace tavn
