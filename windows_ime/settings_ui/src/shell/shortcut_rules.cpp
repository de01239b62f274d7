// SPDX-License-Identifier: Apache-2.0
#include "shell/shortcut_rules.h"

#include "platform/window_system/window_types.h"

namespace tavn::settings_shell {
namespace {

constexpr std::uint32_t kVkF4 = 0x73;
// VK_LSHIFT to VK_RMENU: the left and right Shift, Ctrl and Alt keys.
constexpr std::uint32_t kFirstSidedModifier = 0xA0;
constexpr std::uint32_t kLastSidedModifier = 0xA5;

// No key at all, or Shift, Ctrl, Alt, either Windows key, or a left or right Shift, Ctrl or Alt.
bool is_modifier_or_no_key(std::uint32_t key) {
  return key == 0 || key == kVkShift || key == kVkControl || key == kVkMenu || key == kVkLWin || key == kVkRWin ||
         (key >= kFirstSidedModifier && key <= kLastSidedModifier);
}

// Windows takes these itself before any program sees them.
bool reserved_by_windows(std::uint32_t key, std::uint32_t modifiers) {
  if ((modifiers & kShortcutWin) != 0) return true;
  const bool ctrl = (modifiers & kShortcutCtrl) != 0;
  const bool alt = (modifiers & kShortcutAlt) != 0;
  if (alt && (key == kVkTab || key == kVkEscape || key == kVkF4)) return true;
  return ctrl && alt && key == kVkDelete;
}

}  // namespace

std::uint8_t assign_shortcut(Shortcuts& table, std::size_t slot, std::uint32_t key, std::uint32_t modifiers) {
  // A slot past the table has nothing to hold the key.
  if (slot >= kShortcutActionCount || is_modifier_or_no_key(key)) return kShortcutNoKey;
  if (key == kShortcutOffKey && modifiers == 0) {
    table.at(slot) = Shortcut::off();
    return kShortcutStored;
  }
  if ((modifiers & (kShortcutCtrl | kShortcutAlt | kShortcutWin)) == 0) return kShortcutWithoutModifier;
  if (reserved_by_windows(key, modifiers)) return kShortcutTaken;
  const Shortcut wanted{key, modifiers};
  for (std::size_t other = 0; other < kShortcutActionCount; ++other) {
    if (other != slot && table.at(other) == wanted) return kShortcutTaken;
  }
  table.at(slot) = wanted;
  return kShortcutStored;
}

}  // namespace tavn::settings_shell
