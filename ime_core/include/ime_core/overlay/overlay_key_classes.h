// SPDX-License-Identifier: Apache-2.0
#pragma once
// Typed letter keys prepared for the overlay matcher. The matcher reads folded text, so the packed
// classes travel with that text: each key's class says how the matcher sees it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

enum class KeyCharClass : std::uint8_t {
  letter = 0,    // read as typed
  folded_v = 1,  // a "v" after j, q, x or y, read as "u"
  digit = 2,
  other = 3,
};

struct PackedCharClasses {
  std::string text;                  // the keys as the matcher reads them (fold_pinyin_v)
  std::vector<std::uint8_t> packed;  // four 2-bit classes per byte, key i in bits 2 * (i % 4)
  std::size_t count = 0;             // keys

  KeyCharClass at(std::size_t i) const {
    return static_cast<KeyCharClass>((packed[i / 4] >> (2 * (i % 4))) & 3u);
  }
};

PackedCharClasses pack_char_classes(std::string_view key_bytes);

}  // namespace tavn
