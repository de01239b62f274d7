// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_identity/canonical_choice_json.h"

#include <bit>
#include <charconv>

#include <iterator>

#include <fmt/format.h>

#include "ime_core/user_model/model_writer.h"
#include "ime_core/zh_realtime/json_quote.h"

namespace tavn {

namespace {

// Bit 31 of a word reference marks a word of the user layer.
constexpr std::uint32_t kIdentityWordBits = 0x80000000u;

// Numbers go through to_chars: this text is written for every published candidate.
void append_uint(std::string& out, std::uint64_t value) {
  // The largest 64-bit value, 18446744073709551615, has exactly twenty digits, so to_chars cannot
  // run out of room and its error code needs no check. It writes no terminator, which is why the
  // text is delimited by the returned pointer.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A key followed by an unsigned number: ,"key":value
void append_member(std::string& out, std::string_view key_with_colon, std::uint64_t value) {
  out += key_with_colon;
  append_uint(out, value);
}

// Sixteen zero-padded lower-case hexadecimal digits of the value's bits, as a JSON string.
void append_bits(std::string& out, double value) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  char text[18];
  // Eighteen characters are the two quotes plus sixteen digits. No terminator is stored, so the
  // append must pass the length.
  text[0] = text[17] = '"';
  // The shift runs from 60 down to 0, so the most significant digit comes first: 1.0 gives
  // "3ff0000000000000". Because raw bits are written, 0.0 and -0.0 read differently.
  for (int i = 0; i < 16; ++i) text[1 + i] = kHex[(bits >> (60 - 4 * i)) & 0xf];
  out.append(text, sizeof text);
}

void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// An unbound query is written as null, which keeps it distinct from a bound query whose keys and
// context are empty.
void append_query(std::string& out, const std::optional<CanonicalQuery>& query) {
  if (!query) {
    out += "null";
    return;
  }
  out += "{\"keys\":";
  append_json_quoted(out, query->keys);
  append_member(out, ",\"layout\":", query->layout);
  append_member(out, ",\"fuzzy_mask\":", query->fuzzy_mask);
  out += ",\"traditional\":";
  append_bool(out, query->traditional);
  out += ",\"context\":[";
  for (std::size_t i = 0; i < query->context.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_quoted(out, query->context[i]);
  }
  out += "]}";
}

}  // namespace

// With ArcValues::full the arc's own ordinal and word are written. Otherwise the ordinal reads 0
// and the word keeps only bit 31, so arcs that differ just in ordinal or in the lower word bits
// give the same text.
void append_canonical_arc_json(std::string& out, const SegmentText& arc, ArcValues values) {
  const bool full = values == ArcValues::full;
  append_member(out, "{\"ordinal\":", full ? arc.ordinal : 0);
  append_member(out, ",\"start\":", arc.start);
  append_member(out, ",\"end\":", arc.end);
  // In the reduced form word 0x80000005 is written as 2147483648 and word 5 as 0: the layer
  // survives, the id within it does not.
  append_member(out, ",\"word\":", full ? arc.word : arc.word & kIdentityWordBits);
  out += ",\"text\":";
  append_json_quoted(out, arc.text);
  out += ",\"reading\":";
  append_json_quoted(out, arc.reading);
  out += ",\"bonus_bits\":";
  append_bits(out, arc.bonus);
  append_member(out, ",\"mode\":", arc.mode);
  append_member(out, ",\"flags\":", arc.flags);
  out += ",\"exact\":";
  append_bool(out, arc.exact);
  out += ",\"narrow\":";
  append_bool(out, arc.narrow);
  out += ",\"lexical\":";
  append_bool(out, arc.lexical);
  out += ",\"unedited\":";
  append_bool(out, arc.unedited);
  // Byte offsets are written as unsigned 32-bit values: a separator's -1 reads 4294967295.
  append_member(out, ",\"raw_start\":", static_cast<std::uint32_t>(arc.raw_start));
  append_member(out, ",\"raw_end\":", static_cast<std::uint32_t>(arc.raw_end));
  out += ",\"start_pending\":";
  append_bool(out, arc.start_pending);
  out += ",\"end_pending\":";
  append_bool(out, arc.end_pending);
  out += ",\"syllable_ends\":[";
  for (std::size_t i = 0; i < arc.syllable_ends.size(); ++i) {
    // This list is separated by a comma and a space, while the other lists use a bare comma. The
    // digests hash these exact bytes, so changing the spacing would change every digest of a
    // choice with a multi-syllable arc.
    if (i > 0) out += ", ";
    append_uint(out, arc.syllable_ends[i]);
  }
  out += "]}";
}

// Writes an array holding a single object. The score comes from the parameter and not from the
// action, which lets a caller substitute another value.
void append_choice_action_json(std::string& out, const PublishedCandidate& action, double score) {
  out += "[{\"w\":";
  append_json_string_literal(out, action.text);
  out += ",\"s\":";
  // Fixed notation with twelve decimals, so 0.5 reads 0.500000000000. Scores that differ only
  // beyond that read alike here; the canonical text therefore also carries the score's bits.
  fmt::format_to(std::back_inserter(out), "{:.12f}", score);
  append_member(out, ",\"n\":", action.key_count);
  // Absent readings or tokens leave their key out altogether instead of writing null.
  if (action.readings) {
    out += ",\"p\":";
    append_json_string_literal(out, *action.readings);
  }
  if (action.tokens) {
    out += ",\"t\":";
    append_json_string_literal(out, *action.tokens);
  }
  out += "}]";
}

namespace {

void append_trace(std::string& out, const InputTrace& piece) {
  append_member(out, "{\"start\":", piece.start);
  append_member(out, ",\"end\":", piece.end);
  out += ",\"kind\":\"";
  // The kind name goes between the quotes without escaping, so the names must not contain
  // characters that JSON would need escaped.
  out += segment_kind_name(piece.kind);
  out += "\",\"text\":";
  append_json_quoted(out, piece.text);
  append_member(out, ",\"layout\":", static_cast<std::uint32_t>(piece.layout));
  out += ",\"cross\":";
  if (piece.cross) {
    append_member(out, "{\"pair\":", piece.cross->pair);
    out += piece.cross->side == CrossSide::head ? ",\"side\":\"head\"}" : ",\"side\":\"tail\"}";
  } else {
    out += "null";
  }
  out.push_back('}');
}

// The canonical JSON as it reads with the display part's ui score taken as score.
std::string canonical_json_with_score(const NativeChoice& choice, double score) {
  std::string out;
  // The reservation is only an estimate that saves regrowth; longer text still fits.
  out.reserve(256 + 256 * choice.segments.size());
  out += "{\"query\":";
  append_query(out, choice.bound_query);
  out += ",\"origin\":\"";
  out += choice_origin_name(choice.origin);
  out += "\",\"characters_only\":";
  append_bool(out, choice.characters_only);
  out += ",\"action\":";
  append_choice_action_json(out, choice.display, score);
  out += ",\"action_score_bits\":";
  // The same substituted score feeds both the decimal and the bit form, so the choice's own
  // ui_score cannot leak into the text through either.
  append_bits(out, score);
  out += ",\"arcs\":[";
  for (std::size_t i = 0; i < choice.segments.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_canonical_arc_json(out, choice.segments[i]);
  }
  out += "],\"input_traces\":[";
  for (std::size_t i = 0; i < choice.input_traces.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('[');
    // A null list and an empty list both read []. The brackets are written in either case, so the
    // outer array keeps one entry per element of input_traces.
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

}  // namespace

std::string query_canonical_json(const NativeChoice& choice) {
  return canonical_json_with_score(choice, choice.display.ui_score);
}

// Fixing the score at 0.0 gives choices that differ only in ui_score the same digest. The result
// is 64 lower-case hexadecimal characters.
std::string query_identity_digest(const NativeChoice& choice) {
  const std::string json = canonical_json_with_score(choice, 0.0);
  const Sha256Digest digest = sha256_bytes(as_bytes(json));
  return hex_lower(ByteSpan(digest.data(), digest.size()));
}

}  // namespace tavn
