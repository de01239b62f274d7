// SPDX-License-Identifier: Apache-2.0
#pragma once
// UTF-8 checks, decoding, character walks and counts for text that came from files or users.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/bytes.h"

namespace tavn {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Length of the well-formed sequence at the start of text, or 0 when it does not start with one.
std::size_t utf8_sequence_length(std::string_view text);

// Where UTF-8 decoding of a text first fails: the bytes before it are well-formed; length is the
// maximal ill-formed part there (1 to 3 bytes), or 0 when the text ends inside a sequence that
// could still have been completed.
struct Utf8Fault {
  std::size_t valid_up_to = 0;
  std::size_t length = 0;
};
std::optional<Utf8Fault> first_utf8_fault(std::string_view text);

// "invalid utf-8 sequence of 2 bytes from index 5" or "incomplete utf-8 byte sequence from index 5".
std::string utf8_fault_text(const Utf8Fault& fault);

// Decodes with every ill-formed part replaced by U+FFFD, one replacement per maximal ill-formed
// subpart (the usual practice, so "\xE2\x82" gives one U+FFFD and "\xFF\xFF" two).
std::string utf8_lossy(ByteSpan bytes);

// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string& out, char32_t code_point);

// The UTF-16 units of text, its ill-formed parts first replaced as utf8_lossy replaces them.
std::u16string utf16_units_next(std::string_view text);

// Walks over text that may hold ill-formed UTF-8 (texts of older lexicons, overlays, typed text):
// a well-formed sequence is one character, and a byte that begins none is a character of its own
// that decodes to kNoCodePoint, so a walk never fails, never reads past the text and can copy
// what it does not understand byte for byte.
inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Decodes the character at the start of text and advances past it, by the rule above: a
// well-formed sequence gives its scalar value; a byte that begins none (a sequence cut off by the
// end of the text too) is taken alone and gives kNoCodePoint. An empty text gives kNoCodePoint and
// stays as it is. Only the bytes of the text are read.
char32_t next_code_point(std::string_view& text);

// Bytes of the character at the start of a non-empty text: its well-formed sequence, or 1.
inline std::size_t char_length_at(std::string_view text) {
  const std::size_t n = utf8_sequence_length(text);
  return n != 0 ? n : 1;
}

// next_code_point that also sets bytes to the bytes taken (none from an empty text).
inline char32_t take_code_point(std::string_view& text, std::string_view& bytes) {
  if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80) {
    bytes = text.substr(0, 1);
    text.remove_prefix(1);
    return static_cast<unsigned char>(bytes[0]);
  }
  const std::string_view start = text;
  const char32_t c = next_code_point(text);
  bytes = start.substr(0, start.size() - text.size());
  return c;
}

inline char32_t take_code_point(std::string_view& text) {
  std::string_view bytes;
  return take_code_point(text, bytes);
}

// take_code_point, except that a byte beginning no well-formed sequence decodes to its own value
// (U+0080..U+00FF) instead of kNoCodePoint: the overlay matcher compares such bytes as characters.
inline char32_t take_code_point_or_byte(std::string_view& text, std::string_view& bytes) {
  const char32_t c = take_code_point(text, bytes);
  return c == kNoCodePoint && !bytes.empty() ? static_cast<unsigned char>(bytes[0]) : c;
}

// The characters the walk takes: each well-formed sequence and each byte that begins none count one.
std::size_t count_chars(std::string_view text);

// take_code_point over a whole text, keeping the offset it has reached.
class CodePointWalk {
 public:
  explicit CodePointWalk(std::string_view text) noexcept : rest_(text), size_(text.size()) {}

  bool done() const noexcept { return rest_.empty(); }
  std::size_t offset() const noexcept { return size_ - rest_.size(); }
  char32_t next(std::string_view& bytes) noexcept { return take_code_point(rest_, bytes); }

 private:
  std::string_view rest_;
  std::size_t size_;
};

// True at the end of text and at a byte that is not a continuation byte (10xxxxxx); false past
// the end. Only the byte itself is looked at, so a byte of an ill-formed sequence can be a boundary.
inline bool is_char_boundary(std::string_view text, std::size_t pos) {
  return pos == text.size() || (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80);
}

// The bytes that are not continuation bytes: the positions before the end where is_char_boundary
// holds. The same as count_chars on well-formed text; on ill-formed text a stray continuation byte
// counts nothing and a cut-short sequence counts one, where count_chars counts each of their bytes.
std::size_t count_char_starts(std::string_view text);

// The Unicode White_Space characters: the ASCII blanks and line breaks, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and the ideographic space U+3000.
bool is_unicode_white_space(char32_t c);

// text without the White_Space characters at either end; a byte that begins no well-formed
// sequence is not white space and stays.
std::string_view trim_unicode_white_space(std::string_view text);

// The byte offsets where next_code_point's walk stands: 0, then the end of each character.
std::vector<std::size_t> char_end_offsets(std::string_view text);

}  // namespace tavn
