// SPDX-License-Identifier: Apache-2.0
#include "gfx/bidi_lines.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiCloser>;

// ICU reads UTF-16; byte_at lets every UTF-16 position be cut back from the original bytes, so
// ill-formed sequences reach the runs as they came. It holds one entry per unit plus the end.
struct Utf16Text {
  std::u16string units;
  std::vector<std::size_t> byte_at;
};

Utf16Text to_utf16(std::string_view text) {
  Utf16Text out;
  out.units.reserve(text.size());
  out.byte_at.reserve(text.size() + 1);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t start = text.size() - rest.size();
    char32_t c = take_code_point(rest);
    if (c == kNoCodePoint) c = 0xFFFD;
    if (c <= 0xFFFF) {
      out.units.push_back(static_cast<char16_t>(c));
      out.byte_at.push_back(start);
    } else {
      out.units.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
      out.byte_at.push_back(start);
      out.byte_at.push_back(start);
    }
  }
  out.byte_at.push_back(text.size());
  return out;
}

bool is_neutral(char32_t c) {
  switch (c) {
    case U' ':
    case U'(':
    case U')':
    case U'-':
    case U'/':
    case 0x00B7:
    case 0x200C:
    case 0x200D:
      return true;
    default:
      return false;
  }
}

Language script_class(char32_t c) {
  if (c >= 0x0F00 && c <= 0x0FFF) return Language::Bo;
  // The narrow no-break space binds Mongolian suffixes to their stem, so it belongs to that font.
  if ((c >= 0x1800 && c <= 0x18AF) || (c >= 0x11660 && c <= 0x1167F) || c == 0x202F) return Language::Mvf;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
      (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
    return Language::Ug;
  }
  return Language::Zh;
}

void append_run(BidiLine& line, std::string_view text, bool rtl) {
  std::vector<ScriptPiece> pieces = split_by_script(text);
  // The pieces come in logical order; a right-to-left run stands on screen from its end.
  if (rtl) std::reverse(pieces.begin(), pieces.end());
  for (ScriptPiece& piece : pieces) line.push_back(BidiRun{std::move(piece.text), rtl, piece.language});
}

UBiDiLevel paragraph_level(BaseDirection base) {
  switch (base) {
    case BaseDirection::LeftToRight:
      return 0;
    case BaseDirection::RightToLeft:
      return 1;
    case BaseDirection::Automatic:
      break;
  }
  return UBIDI_DEFAULT_LTR;
}

// nullopt when ICU cannot take the text (too long for it, or out of memory).
std::optional<BidiLine> try_layout(std::string_view text, BaseDirection base) {
  const Utf16Text utf16 = to_utf16(text);
  if (utf16.units.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  const auto length = static_cast<int32_t>(utf16.units.size());

  // The line object refers to the paragraph object, so it is declared after it and closed first.
  const BidiPtr para(ubidi_open());
  const BidiPtr line(ubidi_open());
  if (!para || !line) return std::nullopt;
  UErrorCode error = U_ZERO_ERROR;
  ubidi_setPara(para.get(), utf16.units.data(), length, paragraph_level(base), nullptr, &error);
  if (U_FAILURE(error)) return std::nullopt;

  BidiLine out;
  const int32_t paragraphs = ubidi_countParagraphs(para.get());
  for (int32_t p = 0; p < paragraphs; ++p) {
    int32_t para_start = 0;
    int32_t para_limit = 0;
    ubidi_getParagraphByIndex(para.get(), p, &para_start, &para_limit, nullptr, &error);
    if (U_FAILURE(error)) return std::nullopt;
    ubidi_setLine(para.get(), para_start, para_limit, line.get(), &error);
    if (U_FAILURE(error)) return std::nullopt;
    const int32_t runs = ubidi_countRuns(line.get(), &error);
    if (U_FAILURE(error)) return std::nullopt;
    for (int32_t r = 0; r < runs; ++r) {
      int32_t run_start = 0;
      int32_t run_length = 0;
      const UBiDiDirection direction = ubidi_getVisualRun(line.get(), r, &run_start, &run_length);
      const int64_t begin = int64_t{para_start} + run_start;
      const int64_t end = begin + run_length;
      if (run_start < 0 || run_length < 0 || end > length) return std::nullopt;
      const std::size_t from = utf16.byte_at[static_cast<std::size_t>(begin)];
      const std::size_t to = utf16.byte_at[static_cast<std::size_t>(end)];
      if (to > from) append_run(out, text.substr(from, to - from), direction == UBIDI_RTL);
    }
  }
  return out;
}

// Whether every character of the text would resolve to level 0 in a left-to-right paragraph, so
// that the line is the text as one left-to-right run: nothing right to left, no Arabic digits
// (they rise a level), no embedding or isolate controls, and no paragraph break. Most texts
// measured and drawn are such, and ICU costs more than shaping them.
bool stands_left_to_right(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    if (c < 0x80) {
      if (c == U'\n' || c == U'\r' || (c >= 0x1C && c <= 0x1E)) return false;
      continue;
    }
    if (c == kNoCodePoint) continue;  // drawn as U+FFFD, a neutral
    switch (u_charDirection(static_cast<UChar32>(c))) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_ARABIC_NUMBER:
      case U_BLOCK_SEPARATOR:
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_LEFT_TO_RIGHT_OVERRIDE:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_POP_DIRECTIONAL_FORMAT:
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
      case U_POP_DIRECTIONAL_ISOLATE:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

BidiLine layout_bidi_lines(std::string_view text, BaseDirection base) {
  if (text.empty()) return {};
  if (base != BaseDirection::RightToLeft && stands_left_to_right(text)) {
    BidiLine out;
    append_run(out, text, false);
    return out;
  }
  if (std::optional<BidiLine> laid_out = try_layout(text, base)) return std::move(*laid_out);
  // Showing the text unordered beats showing none of it.
  BidiLine out;
  append_run(out, text, base == BaseDirection::RightToLeft);
  return out;
}

std::vector<ScriptPiece> split_by_script(std::string_view text) {
  std::vector<ScriptPiece> pieces;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view bytes;
    char32_t c = take_code_point(rest, bytes);
    if (c == kNoCodePoint) c = 0xFFFD;
    Language language = Language::Zh;
    if (is_neutral(c)) {
      if (!pieces.empty()) language = pieces.back().language;
    } else {
      language = script_class(c);
    }
    if (!pieces.empty() && pieces.back().language == language) {
      pieces.back().text.append(bytes);
    } else {
      pieces.push_back(ScriptPiece{language, std::string(bytes)});
    }
  }
  return pieces;
}

bool first_paragraph_rtl(std::string_view text) {
  if (text.empty()) return false;
  const Utf16Text utf16 = to_utf16(text);
  if (utf16.units.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return false;
  const BidiPtr para(ubidi_open());
  if (!para) return false;
  UErrorCode error = U_ZERO_ERROR;
  ubidi_setPara(para.get(), utf16.units.data(), static_cast<int32_t>(utf16.units.size()), UBIDI_DEFAULT_LTR,
                nullptr, &error);
  if (U_FAILURE(error)) return false;
  UBiDiLevel level = 0;
  ubidi_getParagraphByIndex(para.get(), 0, nullptr, nullptr, &level, &error);
  return U_SUCCESS(error) && (level & 1) != 0;
}

std::string normalize_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace tavn
