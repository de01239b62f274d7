// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/host_text.h"

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

constexpr char16_t kHighFirst = 0xD800;
constexpr char16_t kLowFirst = 0xDC00;
constexpr char16_t kLowLast = 0xDFFF;

bool is_high_surrogate(char16_t unit) { return unit >= kHighFirst && unit < kLowFirst; }
bool is_low_surrogate(char16_t unit) { return unit >= kLowFirst && unit <= kLowLast; }

// A four-byte sequence is a surrogate pair, every other character one unit.
bool is_four_byte_lead(unsigned char byte) { return byte >= 0xF0; }
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t utf16_length_of_utf8(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_continuation(byte)) units += is_four_byte_lead(byte) ? 2 : 1;
  }
  return units;
}

namespace {

// Cuts well-formed UTF-8 of `units` UTF-16 units in place by the rule of host_text_tail_utf8.
// Well-formed text holds no unpaired surrogate, so only the pair split by the cut can go, and
// nothing can fail.
void cut_valid_utf8(PredictionContext& context, std::size_t units) {
  if (units <= kPredictionContextUtf16Units) return;
  std::string& text = context.text;
  const std::size_t drop = units - kPredictionContextUtf16Units;
  std::size_t dropped = 0;
  std::size_t at = 0;
  while (dropped < drop) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // A pair that the cut splits goes whole: its low half would begin the tail.
    dropped += is_four_byte_lead(lead) ? 2 : 1;
    at += utf8_sequence_length(std::string_view(text).substr(at));
  }
  text.erase(0, at);
  context.document_start = false;
}

PredictionContext cut_valid_utf8(std::string text, bool document_start) {
  PredictionContext context{std::move(text), document_start};
  cut_valid_utf8(context, utf16_length_of_utf8(context.text));
  return context;
}

std::string well_formed(std::string text) {
  if (is_valid_utf8(text)) return text;
  return utf8_lossy(as_bytes(text));
}

}  // namespace

PredictionResult<PredictionContext> host_text_tail_utf8(std::u16string_view units, bool document_start) {
  std::size_t at = 0;
  bool flag = document_start;
  if (units.size() > kPredictionContextUtf16Units) {
    at = units.size() - kPredictionContextUtf16Units;
    flag = false;
  }
  if (at < units.size() && is_low_surrogate(units[at])) {
    ++at;
    flag = false;
  }
  PredictionContext context{{}, flag};
  context.text.reserve((units.size() - at) * 3);
  while (at < units.size()) {
    const char16_t unit = units[at++];
    char32_t code_point = unit;
    if (is_high_surrogate(unit)) {
      if (at == units.size() || !is_low_surrogate(units[at])) return std::unexpected(invalid_nonleading_utf16_surrogate());
      code_point = 0x10000 + ((static_cast<char32_t>(unit - kHighFirst) << 10) | (units[at++] - kLowFirst));
    } else if (is_low_surrogate(unit)) {
      return std::unexpected(invalid_nonleading_utf16_surrogate());
    }
    append_utf8(context.text, code_point);
  }
  return context;
}

PredictionResult<PredictionContext> host_text_tail_from_utf8(std::string_view text, bool document_start) {
  return cut_valid_utf8(well_formed(std::string(text)), document_start);
}

PredictionResult<PredictionContext> extend_prediction_context(const PredictionContext& context,
                                                              std::string_view more) {
  std::string text;
  text.reserve(context.text.size() + more.size());
  text.append(context.text).append(more);
  return cut_valid_utf8(well_formed(std::move(text)), context.document_start);
}

ContextExtension::ContextExtension(const PredictionContext& base)
    : base_(base), base_valid_(is_valid_utf8(base.text)), base_units_(utf16_length_of_utf8(base.text)) {}

void ContextExtension::extend(std::string_view more, PredictionContext& out) const {
  out.text.assign(base_.text).append(more);
  out.document_start = base_.document_start;
  // Two well-formed texts make a well-formed one, and units are counted byte by byte, so the
  // base's share of both is known; anything else is worked out whole.
  if (base_valid_ && is_valid_utf8(more)) {
    cut_valid_utf8(out, base_units_ + utf16_length_of_utf8(more));
    return;
  }
  out.text = well_formed(std::move(out.text));
  cut_valid_utf8(out, utf16_length_of_utf8(out.text));
}

std::string json_quote_string_ctl(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  // Every escape is of an ASCII byte, so bytes are copied as they come, ill-formed ones included.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      default:
        if (byte < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace tavn
