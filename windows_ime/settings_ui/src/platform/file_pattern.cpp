// SPDX-License-Identifier: Apache-2.0
#include "platform/file_pattern.h"

#include <cstddef>

namespace tavn::settings_platform {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The end of the character starting at i: "?" stands for a whole UTF-8 sequence, not one byte.
std::size_t character_end(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && continuation(text[i])) ++i;
  return i;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool matches_file_pattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  std::size_t n = 0;
  std::size_t p = 0;
  // The last star seen and where its run would end; a mismatch lets that star take one more
  // character instead of trying every split again, which keeps "*a*a*a*b" from going exponential.
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = character_end(name, n);
    } else if (p < pattern.size() && folded(pattern[p]) == folded(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      star_name = character_end(name, star_name);
      n = star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matches_file_patterns(std::string_view name, std::string_view patterns) {
  bool any_pattern = false;
  while (true) {
    const std::size_t end = patterns.find(';');
    const std::string_view pattern = trimmed(patterns.substr(0, end));
    if (!pattern.empty()) {
      any_pattern = true;
      if (matches_file_pattern(name, pattern)) return true;
    }
    if (end == std::string_view::npos) break;
    patterns.remove_prefix(end + 1);
  }
  return !any_pattern;
}

}  // namespace tavn::settings_platform
