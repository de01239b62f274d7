// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keys and modifier bits the key path tells apart.
#include <cstdint>

namespace tavn::tip {

// The modifier word's extended-key bit, set from bit 24 of the key's lParam.
inline constexpr std::uint32_t kModExtended = 1U << 6;
// Shift, Ctrl, Alt and Win; Ctrl, Alt and Win, the modifiers of a shortcut.
inline constexpr std::uint32_t kModifierKeysMask = 0x17;
inline constexpr std::uint32_t kShortcutMask = 0x16;

inline constexpr std::uint32_t kVkBack = 8;
inline constexpr std::uint32_t kVkEscape = 27;
inline constexpr std::uint32_t kVkInsert = 45;
inline constexpr std::uint32_t kVkDelete = 46;

inline bool is_modifier_key(std::uint32_t vk) {
  return (vk >= 16 && vk <= 18) || vk == 91 || vk == 92 || (vk >= 160 && vk <= 165);
}
// Shift, Ctrl, Alt and their left and right forms: the keys whose release ends a voice hold.
inline bool is_shift_ctrl_alt(std::uint32_t vk) { return (vk >= 16 && vk <= 18) || (vk >= 160 && vk <= 165); }
// Backspace, Page Up to Down (33-40) and Delete: recorded as host keys even with a shortcut modifier.
inline bool is_navigation_or_deletion(std::uint32_t vk) { return vk == kVkBack || (vk >= 33 && vk <= 40) || vk == kVkDelete; }
inline bool is_letter_key(std::uint32_t vk) { return vk >= 'A' && vk <= 'Z'; }

}  // namespace tavn::tip
