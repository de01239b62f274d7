// SPDX-License-Identifier: Apache-2.0
// The file picker's pattern matcher, from any bytes: the input up to its first NUL is the name,
// the rest the pattern list. Each pattern must agree with a table-filled matcher that tries every
// split of every star, the list must be the "or" of its patterns, and the matcher must stay
// linear: a name and pattern of a few thousand bytes each may not take exponential time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_pattern.h"
#include "support/fuzz_input.h"

namespace {

using tavn::settings_platform::matches_file_pattern;
using tavn::settings_platform::matches_file_patterns;

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Every split tried: reach[i][j] when the name's first i bytes can be the pattern's first j.
bool reference_match(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  const std::size_t n = name.size();
  const std::size_t m = pattern.size();
  std::vector<std::vector<bool>> reach(n + 1, std::vector<bool>(m + 1, false));
  reach[0][0] = true;
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t i = 0; i <= n; ++i) {
      if (!reach[i][j]) continue;
      const char c = pattern[j];
      if (c == '*') {
        // The star takes nothing or ends after any later whole character.
        reach[i][j + 1] = true;
        for (std::size_t k = i; k < n;) {
          ++k;
          while (k < n && continuation(name[k])) ++k;
          reach[k][j + 1] = true;
        }
      } else if (i < n && c == '?') {
        std::size_t k = i + 1;
        while (k < n && continuation(name[k])) ++k;
        reach[k][j + 1] = true;
      } else if (i < n && folded(c) == folded(name[i])) {
        reach[i + 1][j + 1] = true;
      }
    }
  }
  return reach[n][m];
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const std::size_t split = input.find('\0');
  const std::string_view name = input.substr(0, split);
  const std::string_view patterns = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  // The reference is quadratic in memory; long inputs check only that the matcher ends.
  const bool small = name.size() * patterns.size() <= 200'000;

  bool any_pattern = false;
  bool any_match = false;
  std::string_view rest = patterns;
  while (true) {
    const std::size_t end = rest.find(';');
    const std::string_view pattern = trimmed(rest.substr(0, end));
    if (!pattern.empty()) {
      any_pattern = true;
      const bool matched = matches_file_pattern(name, pattern);
      if (small && matched != reference_match(name, pattern)) {
        tavn::fuzz::rule_broken(__FILE__, __LINE__, "one pattern matches as every split of its stars would");
      }
      any_match = any_match || matched;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (matches_file_patterns(name, patterns) != (any_match || !any_pattern)) {
    tavn::fuzz::rule_broken(__FILE__, __LINE__, "the list is the or of its patterns, or every name without one");
  }
  return 0;
}
