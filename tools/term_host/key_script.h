// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keys as the terminal host types them: names in a --keys script ("nihao{space}") or the bytes a
// terminal sends in raw mode, each turned into the US layout's virtual key, set-1 scan code and
// modifier bits that a text input processor would send.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::uint32_t kShiftMod = 1;

struct TermKey {
  std::uint32_t vk = 0;
  std::uint16_t scan = 0;
  std::uint32_t mods = 0;
  // Shift alone, pressed and released: its release carries no Shift bit.
  bool shift_tap = false;
  bool operator==(const TermKey&) const = default;
};

// Characters type their key (Shift added for the shifted half of a key); {name} is a named key:
// space, enter, tab, bs, del, esc, shift, left, right, up, down, home, end, pgup, pgdn, and
// lbrace for "{". The error names the first name or character it cannot type.
Result<std::vector<TermKey>> parse_key_script(std::string_view script);

// The named key, or nothing.
const TermKey* named_key(std::string_view name);

// Keys decoded from terminal bytes, taken from the front of pending; an escape sequence cut off at
// the end stays in pending unless flush is set, when a lone ESC is the Escape key. Ctrl-Space types
// the Shift tap; bytes without a key are dropped.
std::vector<TermKey> take_terminal_keys(std::string& pending, bool flush);

}  // namespace tavn
