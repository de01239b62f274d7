// SPDX-License-Identifier: Apache-2.0
#pragma once
// The modifier bits of key events and key rules, and the virtual-key codes the key rules test
// beyond the window system's own.
#include <cstdint>

#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::uint32_t kModShift = 1;
inline constexpr std::uint32_t kModCtrl = 2;
inline constexpr std::uint32_t kModAlt = 4;
inline constexpr std::uint32_t kModCapsLock = 8;
inline constexpr std::uint32_t kModWin = 16;
inline constexpr std::uint32_t kModNumLock = 32;

// "No modifiers": none of Shift, Ctrl, Alt and Win; "no command modifiers": none of Ctrl, Alt, Win.
inline constexpr std::uint32_t kModifierMask = kModShift | kModCtrl | kModAlt | kModWin;
inline constexpr std::uint32_t kCommandModifierMask = kModCtrl | kModAlt | kModWin;

constexpr bool has_no_modifiers(std::uint32_t mods) { return (mods & kModifierMask) == 0; }
constexpr bool has_no_command_modifiers(std::uint32_t mods) { return (mods & kCommandModifierMask) == 0; }

inline constexpr std::uint32_t kVkDigit0 = 0x30;  // to 0x39 for 9
inline constexpr std::uint32_t kVkNumpad0 = 0x60;  // to 0x69 for 9
inline constexpr std::uint32_t kVkEquals = 0xBB;
inline constexpr std::uint32_t kVkComma = 0xBC;
inline constexpr std::uint32_t kVkMinus = 0xBD;
inline constexpr std::uint32_t kVkPeriod = 0xBE;
inline constexpr std::uint32_t kVkSlash = 0xBF;
inline constexpr std::uint32_t kVkBracketLeft = 0xDB;
inline constexpr std::uint32_t kVkBracketRight = 0xDD;

constexpr bool is_main_digit_vk(std::uint32_t vk) { return vk >= kVkDigit0 && vk <= kVkDigit0 + 9; }
constexpr bool is_numpad_digit_vk(std::uint32_t vk) { return vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9; }

// A digit key as the typing aids count it: a main-row digit without modifiers, or a keypad digit
// without command modifiers.
constexpr bool is_digit_key(std::uint32_t vk, std::uint32_t mods) {
  return (is_main_digit_vk(vk) && has_no_modifiers(mods)) || (is_numpad_digit_vk(vk) && has_no_command_modifiers(mods));
}

}  // namespace tavn
