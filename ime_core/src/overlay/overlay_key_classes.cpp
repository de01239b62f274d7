// SPDX-License-Identifier: Apache-2.0
#include "ime_core/overlay/overlay_key_classes.h"

#include "ime_core/overlay/overlay.h"

namespace tavn {

namespace {

KeyCharClass class_of(char typed, char read) {
  if (typed != read) return KeyCharClass::folded_v;
  if ((typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z')) return KeyCharClass::letter;
  if (typed >= '0' && typed <= '9') return KeyCharClass::digit;
  return KeyCharClass::other;
}

}  // namespace

PackedCharClasses pack_char_classes(std::string_view key_bytes) {
  PackedCharClasses packed;
  // The fold keeps every byte in place, so key i is byte i of the folded text.
  packed.text = fold_pinyin_v(key_bytes);
  packed.count = key_bytes.size();
  packed.packed.assign((key_bytes.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < key_bytes.size(); ++i) {
    const auto value = static_cast<std::uint8_t>(class_of(key_bytes[i], packed.text[i]));
    packed.packed[i / 4] |= static_cast<std::uint8_t>(value << (2 * (i % 4)));
  }
  return packed;
}

}  // namespace tavn
