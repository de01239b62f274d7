// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_headers.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tavn {

std::optional<std::string_view> plain_header_value(std::string_view value) {
  // An empty value passes, as all_of holds for no bytes.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\t';
  });
  if (!plain) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_signed_decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  // Takes off one sign only; the second sign of "+-5" then fails the digit check, and a lone "-"
  // is left empty.
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Digits too large even for 64 unsigned bits are refused here, before the signed range is looked
  // at.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  // The negative side reaches one further: 9223372036854775808 is valid with "-" and refused
  // without it.
  if (magnitude > kMax + 1) return std::nullopt;
  // Negating while unsigned wraps instead of overflowing, so the lowest value converts too; for
  // "-5", 0 - 5 wraps and the cast gives -5.
  return static_cast<std::int64_t>(0 - magnitude);
}

std::string lower_ascii_letters(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace tavn
