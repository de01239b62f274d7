// SPDX-License-Identifier: Apache-2.0
#include "build_data/opencc_table.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn::builddata {

// Loads OpenCC text tables into ordered maps and converts text with them by greedy longest match.
// Reading merges into the caller's table, so files read one after another add up and the later
// file wins on a shared key. The converter takes over two such tables, notes the longest phrase
// key, then walks the input once from left to right; converted output is not matched again.
void read_opencc_table(const std::filesystem::path& path, OpenccTable& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the OpenCC table " + path.string());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = line;
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos || tab == 0) continue;
    const std::string_view key = text.substr(0, tab);
    std::string_view candidates = text.substr(tab + 1);
    // Without a separator find_first_of gives npos, and substr then takes the whole remainder.
    const std::string_view first = candidates.substr(0, candidates.find_first_of(" \t"));
    if (first.empty() || !is_valid_utf8(key) || !is_valid_utf8(first)) continue;
    table.insert_or_assign(std::string(key), std::string(first));
  }
}

OpenccConverter::OpenccConverter(OpenccTable phrases, OpenccTable characters)
    : phrases_(std::move(phrases)), characters_(std::move(characters)) {
  // Stays 0 for an empty phrase table, which makes convert skip the phrase search and go by
  // characters alone.
  for (const auto& entry : phrases_) longest_phrase_ = std::max(longest_phrase_, entry.first.size());
}

std::string OpenccConverter::convert(std::string_view text) const {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    const std::size_t one = char_length_at(rest);
    bool matched = false;
    // Sizes are bytes, longest first: with a nine-byte limit and three-byte characters, lookups
    // happen at 9, 6 and 3, and the sizes between are no character boundaries.
    for (std::size_t size = std::min(rest.size(), longest_phrase_); size > 0 && !matched; --size) {
      if (!is_char_boundary(rest, size)) continue;
      if (const auto found = phrases_.find(rest.substr(0, size)); found != phrases_.end()) {
        out += found->second;
        at += size;
        matched = true;
      }
    }
    if (matched) continue;
    const std::string_view character = rest.substr(0, one);
    const auto found = characters_.find(character);
    out += found != characters_.end() ? std::string_view(found->second) : character;
    at += one;
  }
  return out;
}

}  // namespace tavn::builddata
