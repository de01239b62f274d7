#pragma once
// Character walks for the script conversions. They must never fail and must copy what they do not
// convert byte for byte, so an ill-formed byte is handed out on its own, marked as no character,
// for the caller to copy unchanged.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

class CodePointWalk {
 public:
  explicit CodePointWalk(std::string_view text) noexcept : text_(text) {}

  bool done() const noexcept { return pos_ >= text_.size(); }
  std::size_t offset() const noexcept { return pos_; }

  // The next character and the bytes it was read from; kNoCodePoint for an ill-formed byte.
  char32_t next(std::string_view& bytes) noexcept {
    auto lead = static_cast<unsigned char>(text_[pos_]);
    if (lead < 0x80) {
      bytes = text_.substr(pos_, 1);
      ++pos_;
      return lead;
    }
    std::string_view rest = text_.substr(pos_);
    std::size_t length = utf8_sequence_length(rest);
    if (length == 0) {
      bytes = rest.substr(0, 1);
      ++pos_;
      return kNoCodePoint;
    }
    bytes = rest.substr(0, length);
    pos_ += length;
    std::string_view one = bytes;
    return next_code_point(one);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Decodes well-formed parts; an ill-formed byte becomes U+FFFD.
inline std::u32string decode_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    char32_t c = walk.next(bytes);
    out.push_back(c == kNoCodePoint ? U'\uFFFD' : c);
  }
  return out;
}

// Appends the UTF-8 form; a value that is no Unicode scalar value is written as U+FFFD.
inline void append_code_points(std::string& out, std::u32string_view code_points) {
  for (char32_t c : code_points) {
    bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    append_utf8(out, scalar ? c : U'\uFFFD');
  }
}

}  // namespace tavn
