// SPDX-License-Identifier: Apache-2.0
#pragma once
// The US keyboard layout as the simulated host's keys need it: the scan code of a virtual key,
// and the key (with or without Shift) that types an ASCII character.
#include <cstdint>
#include <optional>

namespace tavn::sim {

struct ScanCode {
  std::uint32_t scan = 0;
  bool extended = false;  // one of the keys the system marks extended (arrows, the editing block)
};

// Letters, digits, Space, Enter, Backspace, Escape, Tab, Shift, Ctrl, Alt, Caps Lock, the arrows,
// Home, End, Page Up, Page Down, Insert, Delete and the punctuation keys 0xBA-0xDE; none for
// any other key.
std::optional<ScanCode> us_scan_code(std::uint32_t virtual_key);

struct TypingKey {
  std::uint32_t virtual_key = 0;
  bool shift = false;  // held around the key: an uppercase letter, a shifted digit or mark
};

// The key of a printable ASCII character (0x20-0x7E); none for any other.
std::optional<TypingKey> us_typing_key(char character);

}  // namespace tavn::sim
