// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small open-gram inputs for the builder tests: a pydict_sc.bin word table and a tslminfo dump.
#include <cstdint>
#include <string>
#include <vector>

namespace tavn::builddata::testing {

// Eight little-endian u32 of header (the word count first, the table's offset third), then each
// word as zero-ended UTF-32 (ids in order; "" for an id that names no text).
inline std::string open_gram_dictionary(const std::vector<std::u32string>& words) {
  std::string bytes;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(static_cast<std::uint32_t>(words.size()));
  u32(0);
  u32(32);
  for (int i = 0; i < 5; ++i) u32(0);
  for (const std::u32string& word : words) {
    for (const char32_t c : word) u32(static_cast<std::uint32_t>(c));
    u32(0);
  }
  return bytes;
}

}  // namespace tavn::builddata::testing
