// The message set's string escaping and score notation. Both are the set's own: other formats of
// the system escape and write numbers differently, and their bytes must not change with these.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ipc/message_codecs.h"

namespace tavn {

void append_message_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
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
  if (std::signbit(value)) {
    out += '-';
    value = -value;
  }
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  // Scientific form gives the shortest digits that read back exactly: d[.ddd]e±XX.
  char buffer[40];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) std::abort();  // cannot happen: the buffer holds any binary64
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e_pos = text.find('e');
  char digits[20];
  std::size_t n = 0;
  for (std::size_t i = 0; i < e_pos; ++i) {
    if (text[i] != '.') digits[n++] = text[i];
  }
  int exponent = 0;
  std::string_view exponent_text = text.substr(e_pos + 1);
  const bool negative_exponent = exponent_text.front() == '-';
  exponent_text.remove_prefix(1);  // the sign, always there
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  if (negative_exponent) exponent = -exponent;

  const std::string_view all(digits, n);
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += all;
    } else if (n > static_cast<std::size_t>(exponent) + 1) {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      out += all.substr(0, whole);
      out += '.';
      out += all.substr(whole);
    } else {
      out += all;
      out.append(static_cast<std::size_t>(exponent) + 1 - n, '0');
      out += ".0";
    }
    return;
  }
  out += all.front();
  if (n > 1) {
    out += '.';
    out += all.substr(1);
  }
  out += exponent < 0 ? "e-" : "e+";
  char exponent_digits[8];
  const auto printed = std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits, std::abs(exponent));
  out.append(exponent_digits, printed.ptr);
}

}  // namespace tavn
