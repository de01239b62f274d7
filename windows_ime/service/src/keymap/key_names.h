// SPDX-License-Identifier: Apache-2.0
#pragma once
// The 47 character keys of the main block: their KeyboardEvent code names, Windows virtual-key
// codes, set-1 scan codes and the characters they type on the US layout. The layout loader names
// keys by this table and the US-layout lookup finds keys in it.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavn {

struct KeyName {
  std::string_view name;
  std::uint32_t vk = 0;
  std::uint16_t scan = 0;
  char us_base = 0;   // unshifted US character
  char us_shift = 0;  // with Shift
};

inline constexpr std::size_t kKeyNameCount = 47;

std::span<const KeyName, kKeyNameCount> key_names();

// Exact, case included.
const KeyName* key_by_name(std::string_view name);
// The character key of a scan code, or of a virtual-key code; nullptr for any other key.
const KeyName* key_by_scan(std::uint32_t scan);
const KeyName* key_by_vk(std::uint32_t vk);

// The character a key types on the US layout: found by scan code first, else by virtual-key
// code; letters follow Shift xor Caps Lock, the other keys Shift. None with Ctrl, Alt or Win held
// and for a key that is not a character key.
std::optional<char32_t> us_layout_char(std::uint32_t vk, std::uint32_t scan, std::uint32_t mods);

}  // namespace tavn
