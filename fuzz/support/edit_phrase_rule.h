// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fuzz targets' own statement of an edit-phrase navigation target, written apart from the
// program's so that each checks the other: "edit-phrase:" then 1 to 40 bytes from '!' to '~'.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace tavn::fuzz_support {

inline bool edit_phrase_rule(std::string_view bytes) {
  constexpr char kPrefix[] = "edit-phrase:";
  constexpr std::size_t kPrefixSize = sizeof kPrefix - 1;
  if (bytes.size() <= kPrefixSize || bytes.size() > kPrefixSize + 40) return false;
  if (std::memcmp(bytes.data(), kPrefix, kPrefixSize) != 0) return false;
  for (std::size_t i = kPrefixSize; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 33 || byte > 126) return false;
  }
  return true;
}

}  // namespace tavn::fuzz_support
