// SPDX-License-Identifier: Apache-2.0
#pragma once
// Line and field walks shared by the asset file readers. Lines end at a line feed with one
// carriage return before it dropped; a last line needs no line feed and a final line feed makes
// no extra empty line. Fields are separated by TAB and never trimmed.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavn::asset_lines {

// Calls fn(line) for every line of the text, empty ones included.
template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
  }
}

// The text before the first TAB and the rest after it; nothing without a TAB.
struct TabSplit {
  std::string_view head;
  std::string_view rest;
};
inline std::optional<TabSplit> split_first_tab(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  return TabSplit{line.substr(0, tab), line.substr(tab + 1)};
}

// The text up to the next TAB (or the whole text).
inline std::string_view up_to_tab(std::string_view text) { return text.substr(0, text.find('\t')); }

// Every TAB-separated field; fills `fields` so that callers can reuse one vector.
inline void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return;
    line.remove_prefix(tab + 1);
  }
}

// Decimal digits, optionally after one "+"; nothing for any other text or a value out of range.
template <class Unsigned>
std::optional<Unsigned> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  Unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A decimal f64: optional sign, digits with an optional point, optional exponent; "inf",
// "infinity" and "nan" in any letter case. Overflow gives an infinity, underflow zero.
std::optional<double> parse_f64(std::string_view text);

}  // namespace tavn::asset_lines
