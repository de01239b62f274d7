// SPDX-License-Identifier: Apache-2.0
#include "json_lexing.h"

#include "ime_core/base/ascii_digits.h"
#include "ime_core/base/utf8.h"

namespace tavn::json_lexing {
namespace {

// Reads single JSON tokens: digit runs, numbers, strings and literals. The number functions take a
// pointer pair and return where they stopped, while the string functions advance a `pos` shared
// with the caller and leave it at the fault when they fail. Decoded bytes are appended as reading
// goes on, so a failed string may leave its first part in the output. White space and whatever
// follows a token are left to the caller.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes exactly four digits, so `out` is at most 0xFFFF. On failure `pos` is at the first byte
// that is not a hex digit, or at the end of the text.
bool read_hex4(std::string_view text, std::size_t& pos, char32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = pos < text.size() ? hex_value(text[pos]) : -1;
    if (h < 0) return false;
    out = out * 16 + static_cast<char32_t>(h);
    ++pos;
  }
  return true;
}

}  // namespace

const char* skip_digits(const char* at, const char* end) {
  // Eight bytes are loaded only while eight remain, so nothing past `end` is read. Of 13 digits
  // that close the text, 8 go here and 5 in the loop below.
  while (end - at >= 8) {
    const int run = leading_ascii_digits(at);
    at += run;
    if (run < 8) return at;
  }
  while (at < end && is_digit(*at)) ++at;
  return at;
}

NumberScan scan_number(const char* at, const char* end) {
  auto some_digits = [&] {
    const char* after = skip_digits(at, end);
    const bool some = after > at;
    at = after;
    return some;
  };
  if (at < end && *at == '-') ++at;
  if (at < end && *at == '0') {
    ++at;
  } else if (!some_digits()) {
    return {at, false};
  }
  if (at < end && *at == '.') {
    ++at;
    // A point is not given back when no digit follows: `1.e5` fails at its `e`, offset 2.
    if (!some_digits()) return {at, false};
  }
  if (at < end && (*at == 'e' || *at == 'E')) {
    ++at;
    if (at < end && (*at == '+' || *at == '-')) ++at;
    if (!some_digits()) return {at, false};
  }
  return {at, true};
}

// Plain runs are copied whole; only bytes that may need a look are handled one by one.
bool read_string(std::string_view text, std::size_t& pos, std::string& out, JsonErrorKind& fault) {
  auto refuse = [&fault](JsonErrorKind kind) {
    fault = kind;
    return false;
  };
  for (;;) {
    const std::size_t run = pos;
    while (pos < text.size()) {
      const auto b = static_cast<unsigned char>(text[pos]);
      if (b == '"' || b == '\\' || b < 0x20) break;
      if (b < 0x80) {
        ++pos;
        continue;
      }
      // Three-byte sequences (all of CJK) are checked in place: E0 needs A0.. and ED ..9F second.
      if ((b & 0xF0) == 0xE0 && text.size() - pos >= 3) {
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        const auto third = static_cast<unsigned char>(text[pos + 2]);
        const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : 0xBF;
        if (second >= low && second <= high && (third & 0xC0) == 0x80) {
          pos += 3;
          continue;
        }
      }
      // Two-byte and four-byte sequences come here, and so do three-byte ones that failed the
      // quick check, so this call decides what is ill-formed. `pos` still points at the lead byte
      // when it refuses.
      const std::size_t length = utf8_sequence_length(text.substr(pos));
      if (length == 0) return refuse(JsonErrorKind::IllFormedUtf8);
      pos += length;
    }
    // The run goes out before the byte that stopped it is handled, which keeps plain text and
    // decoded escapes in order.
    out.append(text.substr(run, pos - run));
    if (pos >= text.size()) return refuse(JsonErrorKind::Syntax);
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') return refuse(JsonErrorKind::Syntax);  // a raw control character
    ++pos;
    if (pos >= text.size()) return refuse(JsonErrorKind::Syntax);
    switch (text[pos++]) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        char32_t unit = 0;
        if (!read_hex4(text, pos, unit)) return refuse(JsonErrorKind::BadEscape);
        // A low surrogate is valid only as the second half of a pair, which the next branch reads
        // together with its high half.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return refuse(JsonErrorKind::BadEscape);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (text.substr(pos, 2) != "\\u") return refuse(JsonErrorKind::BadEscape);
          pos += 2;
          char32_t low = 0;
          if (!read_hex4(text, pos, low)) return refuse(JsonErrorKind::BadEscape);
          if (low < 0xDC00 || low > 0xDFFF) return refuse(JsonErrorKind::BadEscape);
          unit = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
        }
        append_utf8(out, unit);
        break;
      }
      default:
        // The switch has already stepped past the escape letter; stepping back puts the fault on
        // it.
        --pos;
        return refuse(JsonErrorKind::BadEscape);
    }
  }
}

// Only the prefix is compared, so `trueish` gives 4 and the caller meets the `i` next. `pos` may
// equal the size of the text but not exceed it, or substr throws.
std::size_t literal_length(std::string_view text, std::size_t pos) {
  const std::string_view rest = text.substr(pos);
  if (rest.starts_with("true") || rest.starts_with("null")) return 4;
  if (rest.starts_with("false")) return 5;
  return 0;
}

}  // namespace tavn::json_lexing
