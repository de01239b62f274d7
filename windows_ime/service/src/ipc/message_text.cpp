// SPDX-License-Identifier: Apache-2.0
// The message set's string escaping and score notation. Both are the set's own: other formats of
// the system escape and write numbers differently, and their bytes must not change with these.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ipc/append_in_place.h"
#include "ipc/message_codecs.h"

namespace tavn {

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

char* copy_bytes(char* at, const char* from, std::size_t count) {
  // Byte by byte: the pieces are short, and the digits come from stores just made.
  for (std::size_t i = 0; i < count; ++i) *at++ = from[i];
  return at;
}

}  // namespace

void append_message_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;
  while (run < text.size() && !needs_escape(static_cast<unsigned char>(text[run]))) ++run;
  if (run == text.size()) {  // most texts need no escape: quotes and text in one step
    message_io::append_in_place(out, text.size() + 2, [&](char* at) {
      *at++ = '"';
      std::memcpy(at, text.data(), text.size());
      at += text.size();
      *at++ = '"';
      return at;
    });
    return;
  }
  out += '"';
  out.append(text, 0, run);
  for (std::size_t i = run; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text, run, text.size() - run);
  out += '"';
}

void append_message_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // A sign, 17 digits and 16 zeros with a point, or a point and an exponent, with room to spare.
  constexpr std::size_t kLongest = 40;
  message_io::append_in_place(out, kLongest, [&](char* at) {
    if (std::signbit(value)) {
      *at++ = '-';
      value = -value;
    }
    if (value == 0.0) return copy_bytes(at, "0.0", 3);
    // The shortest digits that read back exactly, and the exponent of the first: d[.ddd]e±XX.
    char scientific[32];
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    char digits[20] = {};
    std::size_t n = 0;
    const char* c = scientific;
    for (; *c != 'e'; ++c) {
      if (*c != '.') digits[n++] = *c;
    }
    const bool negative_exponent = c[1] == '-';
    int exponent = 0;
    std::from_chars(c + 2, end, exponent);  // past "e" and its sign, always written
    if (negative_exponent) exponent = -exponent;

    if (exponent >= -5 && exponent <= 15) {
      if (exponent < 0) {
        at = copy_bytes(at, "0.0000", static_cast<std::size_t>(1 - exponent));
        return copy_bytes(at, digits, n);
      }
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (n > whole) {
        at = copy_bytes(at, digits, whole);
        *at++ = '.';
        return copy_bytes(at, digits + whole, n - whole);
      }
      at = copy_bytes(at, digits, n);
      for (std::size_t i = n; i < whole; ++i) *at++ = '0';
      return copy_bytes(at, ".0", 2);
    }
    *at++ = digits[0];
    if (n > 1) {
      *at++ = '.';
      at = copy_bytes(at, digits + 1, n - 1);
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    return std::to_chars(at, at + 4, std::abs(exponent)).ptr;
  });
}

}  // namespace tavn
