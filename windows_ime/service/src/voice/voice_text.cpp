// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_text.h"

#include <algorithm>
#include <array>
#include <span>

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"
#include "settings/output_encoding.h"

namespace tavn {
namespace {

// The marks that strip mode removes anywhere and strip_trailing removes at the end. The Tibetan
// tsheg U+0F0B is not among them: it ends a syllable, not a sentence.
constexpr std::array<char32_t, 25> kVoiceMarks = {
    U'!',   U',',   U'.',   U':',   U';',   U'?',   0x00B7, 0x060C, 0x061B, 0x061F, 0x06D4, 0x0F04, 0x0F05,
    0x0F0D, 0x0F0E, 0x1802, 0x1803, 0x1804, 0x3001, 0x3002, 0xFF01, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF1F,
};

bool is_voice_mark(char32_t c) { return std::ranges::find(kVoiceMarks, c) != kVoiceMarks.end(); }

struct NativeMark {
  char32_t from;
  char32_t to;
};

// Each line: the marks a language writes as one native mark.
constexpr NativeMark kChineseMarks[] = {
    {U'!', 0xFF01}, {U',', 0xFF0C}, {U'.', 0x3002}, {U':', 0xFF1A}, {U';', 0xFF1B}, {U'?', 0xFF1F},
};
constexpr NativeMark kTibetanMarks[] = {
    {U',', 0x0F0B}, {U':', 0x0F0B}, {U';', 0x0F0B}, {0xFF0C, 0x0F0B}, {0xFF1A, 0x0F0B}, {0xFF1B, 0x0F0B},
    {0x3001, 0x0F0B},
    {U'!', 0x0F0D}, {U'.', 0x0F0D}, {U'?', 0x0F0D}, {0xFF01, 0x0F0D}, {0xFF1F, 0x0F0D}, {0x3002, 0x0F0D},
};
// Uyghur and Kazakh in the Arabic script.
constexpr NativeMark kArabicScriptMarks[] = {
    {U',', 0x060C}, {0xFF0C, 0x060C}, {0x3001, 0x060C},
    {U';', 0x061B}, {0xFF1B, 0x061B},
    {U'?', 0x061F}, {0xFF1F, 0x061F},
    {0x3002, U'.'},
};
constexpr NativeMark kMongolianMarks[] = {
    {U',', 0x1802}, {0xFF0C, 0x1802}, {0x3001, 0x1802},
    {U'.', 0x1803}, {0x3002, 0x1803},
    {U':', 0x1804}, {U';', 0x1804}, {0xFF1A, 0x1804}, {0xFF1B, 0x1804},
};

std::span<const NativeMark> native_marks(std::string_view language) {
  if (language == "zh") return kChineseMarks;
  if (language == "bo") return kTibetanMarks;
  if (language == "ug" || language == "kk_arab") return kArabicScriptMarks;
  if (language == "mvf") return kMongolianMarks;
  return {};
}

// The value of a digit of the Tibetan, Mongolian, Arabic-Indic or Extended Arabic-Indic script.
int script_digit_value(char32_t c) {
  for (const char32_t zero : {char32_t{0x0F20}, char32_t{0x1810}, char32_t{0x0660}, char32_t{0x06F0}}) {
    if (c >= zero && c <= zero + 9) return static_cast<int>(c - zero);
  }
  return -1;
}

// Rewrites text character by character: change gives the replacement of a character, or kNoCodePoint
// to keep its bytes, or 0 to drop it. Bytes that begin no well-formed sequence are kept as they are.
template <class Change>
std::string rewrite_chars(std::string_view text, Change change) {
  std::string out;
  out.reserve(text.size());
  for (CodePointWalk walk(text); !walk.done();) {
    std::string_view bytes;
    const char32_t c = walk.next(bytes);
    const char32_t replacement = c == kNoCodePoint ? kNoCodePoint : change(c);
    if (replacement == kNoCodePoint) {
      out += bytes;
    } else if (replacement != 0) {
      append_utf8(out, replacement);
    }
  }
  return out;
}

std::string digits_to_ascii(std::string_view text) {
  return rewrite_chars(text, [](char32_t c) {
    const int value = script_digit_value(c);
    return value < 0 ? kNoCodePoint : static_cast<char32_t>(U'0' + value);
  });
}

std::string strip_marks(std::string_view text) {
  return rewrite_chars(text, [](char32_t c) { return is_voice_mark(c) ? char32_t{0} : kNoCodePoint; });
}

std::string to_native_marks(std::string_view text, std::span<const NativeMark> marks) {
  if (marks.empty()) return std::string(text);
  return rewrite_chars(text, [marks](char32_t c) {
    const auto it = std::ranges::find(marks, c, &NativeMark::from);
    return it == marks.end() ? kNoCodePoint : it->to;
  });
}

// The bytes of the last character of a non-empty text: its well-formed sequence, else the last byte alone.
std::string_view last_char(std::string_view text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && !is_char_boundary(text, start)) --start;
  const std::string_view tail = text.substr(start);
  return utf8_sequence_length(tail) == tail.size() ? tail : text.substr(text.size() - 1);
}

char32_t decode_char(std::string_view bytes) { return next_code_point(bytes); }

void strip_trailing_marks(std::string& text) {
  while (!text.empty()) {
    const std::string_view last = last_char(text);
    if (!is_voice_mark(decode_char(last))) break;
    text.resize(text.size() - last.size());
  }
}

bool is_white_space_char(std::string_view bytes) { return is_unicode_white_space(decode_char(bytes)); }

}  // namespace

std::string join_voice_text(const VoiceText& collected, std::string_view piece) {
  const std::string& committed = collected.committed;
  const bool spaced = collected.space_join && !committed.empty() && !piece.empty() &&
                      !is_white_space_char(last_char(committed)) &&
                      !is_white_space_char(piece.substr(0, char_length_at(piece)));
  std::string joined;
  joined.reserve(committed.size() + piece.size() + 1);
  joined += committed;
  if (spaced) joined += ' ';
  joined += piece;
  return joined;
}

std::string apply_asr_text(std::string_view text, std::string_view voice_language, MongolianEncodingMode encoding,
                           std::uint8_t punct_mode, bool strip_trailing, bool digits_to_arabic) {
  std::string out = digits_to_arabic ? digits_to_ascii(text) : std::string(text);
  // Both codes are recognised as "mw", whose text may come in Menksoft codes.
  const bool mongolian = voice_language == "mvf" || voice_language == "mw";
  if (mongolian) out = menksoft_to_unicode_text(out);
  // Values past the known modes are taken as native, as the settings' own value 2 is.
  switch (punct_mode) {
    case static_cast<std::uint8_t>(VoicePunctMode::Keep): break;
    case static_cast<std::uint8_t>(VoicePunctMode::Strip): out = strip_marks(out); break;
    default: out = to_native_marks(out, native_marks(voice_language)); break;
  }
  if (strip_trailing) strip_trailing_marks(out);
  if (mongolian) out = encode_output_text(encoding, out);
  return out;
}

}  // namespace tavn
