#include "ime_core/choice_identity/canonical_choice_json.h"

#include <bit>
#include <iterator>

#include <fmt/format.h>

#include "ime_core/engine/query_arcs_json.h"
#include "ime_core/zh_realtime/json_quote.h"

namespace tavn {

namespace {

void append_bits(std::string& out, double value) {
  fmt::format_to(std::back_inserter(out), "\"{:016x}\"", std::bit_cast<std::uint64_t>(value));
}

void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void append_query(std::string& out, const std::optional<CanonicalQuery>& query) {
  if (!query) {
    out += "null";
    return;
  }
  out += "{\"keys\":";
  append_json_quoted(out, query->keys);
  fmt::format_to(std::back_inserter(out), ",\"layout\":{},\"fuzzy_mask\":{},\"traditional\":", query->layout,
                 query->fuzzy_mask);
  append_bool(out, query->traditional);
  out += ",\"context\":[";
  for (std::size_t i = 0; i < query->context.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_quoted(out, query->context[i]);
  }
  out += "]}";
}

void append_segment(std::string& out, const SegmentText& arc) {
  fmt::format_to(std::back_inserter(out), "{{\"ordinal\":{},\"start\":{},\"end\":{},\"word\":{},\"text\":", arc.ordinal,
                 arc.start, arc.end, arc.word);
  append_json_quoted(out, arc.text);
  out += ",\"reading\":";
  append_json_quoted(out, arc.reading);
  out += ",\"bonus_bits\":";
  append_bits(out, arc.bonus);
  fmt::format_to(std::back_inserter(out), ",\"mode\":{},\"flags\":{},\"exact\":", arc.mode, arc.flags);
  append_bool(out, arc.exact);
  out += ",\"narrow\":";
  append_bool(out, arc.narrow);
  out += ",\"lexical\":";
  append_bool(out, arc.lexical);
  out += ",\"unedited\":";
  append_bool(out, arc.unedited);
  // Byte offsets are written as unsigned 32-bit values: a separator's -1 reads 4294967295.
  fmt::format_to(std::back_inserter(out), ",\"raw_start\":{},\"raw_end\":{},\"start_pending\":",
                 static_cast<std::uint32_t>(arc.raw_start), static_cast<std::uint32_t>(arc.raw_end));
  append_bool(out, arc.start_pending);
  out += ",\"end_pending\":";
  append_bool(out, arc.end_pending);
  out += ",\"syllable_ends\":[";
  for (std::size_t i = 0; i < arc.syllable_ends.size(); ++i) {
    if (i > 0) out += ", ";
    fmt::format_to(std::back_inserter(out), "{}", arc.syllable_ends[i]);
  }
  out += "]}";
}

void append_trace(std::string& out, const InputTrace& piece) {
  fmt::format_to(std::back_inserter(out), "{{\"start\":{},\"end\":{},\"kind\":\"{}\",\"text\":", piece.start, piece.end,
                 segment_kind_name(piece.kind));
  append_json_quoted(out, piece.text);
  fmt::format_to(std::back_inserter(out), ",\"layout\":{},\"cross\":", static_cast<std::uint32_t>(piece.layout));
  if (piece.cross) {
    fmt::format_to(std::back_inserter(out), "{{\"pair\":{},\"side\":\"{}\"}}", piece.cross->pair,
                   piece.cross->side == CrossSide::head ? "head" : "tail");
  } else {
    out += "null";
  }
  out.push_back('}');
}

}  // namespace

std::string query_canonical_json(const NativeChoice& choice) {
  std::string out;
  out.reserve(256 + 256 * choice.segments.size());
  out += "{\"query\":";
  append_query(out, choice.bound_query);
  out += ",\"origin\":\"";
  out += choice_origin_name(choice.origin);
  out += "\",\"characters_only\":";
  append_bool(out, choice.characters_only);
  out += ",\"action\":";
  const PublishedCandidate& display = choice.display;
  append_query_arcs_json(out, display.text, display.readings, display.tokens, display.ui_score);
  out += ",\"action_score_bits\":";
  append_bits(out, display.ui_score);
  out += ",\"arcs\":[";
  for (std::size_t i = 0; i < choice.segments.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_segment(out, choice.segments[i]);
  }
  out += "],\"input_traces\":[";
  for (std::size_t i = 0; i < choice.input_traces.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('[');
    if (const SharedInputTraces& list = choice.input_traces[i]) {
      for (std::size_t j = 0; j < list->size(); ++j) {
        if (j > 0) out.push_back(',');
        append_trace(out, (*list)[j]);
      }
    }
    out.push_back(']');
  }
  out += "]}";
  return out;
}

std::string query_identity_digest(const NativeChoice& choice) {
  NativeChoice scoreless = choice;
  scoreless.display.ui_score = 0.0;
  const std::string json = query_canonical_json(scoreless);
  const Sha256Digest digest = sha256_bytes(as_bytes(json));
  return hex_lower(ByteSpan(digest.data(), digest.size()));
}

}  // namespace tavn
