// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a recorded key combination may become an action's hot key, and storing it when it may.
#include <cstddef>
#include <cstdint>

#include "shortcut/shortcut.h"

namespace tavn::settings_shell {

// The answers of assign_shortcut: stored, or why not.
inline constexpr std::uint8_t kShortcutStored = 255;
inline constexpr std::uint8_t kShortcutWithoutModifier = 0;  // no Ctrl, Alt or Win held
inline constexpr std::uint8_t kShortcutNoKey = 1;            // no key, or a modifier key alone
inline constexpr std::uint8_t kShortcutTaken = 2;            // the system's own, or another action's

// Stores (key, modifiers) as the hot key of the action at slot (its place in kShortcutActions);
// a refusal leaves the table as it was.
std::uint8_t assign_shortcut(Shortcuts& table, std::size_t slot, std::uint32_t key, std::uint32_t modifiers);

}  // namespace tavn::settings_shell
