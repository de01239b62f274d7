// SPDX-License-Identifier: Apache-2.0
#include "host_key_keyboard.h"

#include "platform/host_key_replay.h"
#include "platform/window_system/window_types.h"

namespace tavn::tip {
namespace {

constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;
constexpr std::uint32_t kVkLShift = 0xA0;
constexpr std::uint32_t kVkRShift = 0xA1;
constexpr std::uint32_t kVkLControl = 0xA2;
constexpr std::uint32_t kVkRControl = 0xA3;
constexpr std::uint32_t kVkLMenu = 0xA4;
constexpr std::uint32_t kVkRMenu = 0xA5;
constexpr std::uint32_t kRightShiftScan = 0x36;
constexpr std::intptr_t kExtendedKey = 1 << 24;

std::uint8_t held_if(std::uint32_t mods, std::uint32_t bit) { return (mods & bit) != 0 ? kDown : 0; }

// The key of a generic Shift, Ctrl or Alt message that moved: its left or right one.
std::uint32_t sided_key(std::uint32_t vk, std::intptr_t lparam) {
  const bool extended = (lparam & kExtendedKey) != 0;
  switch (vk) {
    case kVkShift: return ((lparam >> 16) & 0xFF) == kRightShiftScan ? kVkRShift : kVkLShift;
    case kVkControl: return extended ? kVkRControl : kVkLControl;
    case kVkMenu: return extended ? kVkRMenu : kVkLMenu;
    default: return vk;
  }
}

}  // namespace

bool KeyboardOverride::OverrideKeyboardState(const KeyResponse& response) {
  std::array<std::uint8_t, 256> before{};
  if (!read_keyboard_state(before)) return false;
  std::array<std::uint8_t, 256> keys = before;
  const std::uint32_t mods = response.host_mods;
  keys[kVkShift] = keys[kVkLShift] = held_if(mods, kHostModShift);
  keys[kVkRShift] = 0;
  keys[kVkControl] = keys[kVkLControl] = held_if(mods, kHostModCtrl);
  keys[kVkRControl] = 0;
  keys[kVkMenu] = keys[kVkLMenu] = held_if(mods, kHostModAlt);
  keys[kVkRMenu] = 0;
  keys[kVkLWin] = held_if(mods, kHostModWin);
  keys[kVkRWin] = 0;
  keys[response.host_vk & 0xFF] = response.host_key_up ? 0 : kDown;
  if (!write_keyboard_state(keys)) return false;
  overridden_ = true;
  saved_ = before;
  for (std::size_t i = 0; i < keys.size(); ++i) changed_[i] = keys[i] != before[i];
  replayed_ = {response.host_vk, response.host_key_flags, response.host_mods, response.host_key_up};
  return true;
}

void KeyboardOverride::RestoreKeyboardState() {
  if (!overridden_) return;
  std::array<std::uint8_t, 256> keys{};
  if (!read_keyboard_state(keys)) return;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (changed_[i]) keys[i] = saved_[i];
  }
  if (write_keyboard_state(keys)) overridden_ = false;
}

void KeyboardOverride::NoteKeyDuringOverride(std::uint32_t vk, std::intptr_t lparam, bool release) {
  std::array<std::uint8_t, 256> now{};
  if (vk > 255 || !overridden_ || !read_keyboard_state(now)) return;
  const std::uint32_t key = sided_key(vk, lparam);
  saved_[key] = static_cast<std::uint8_t>((release ? 0 : kDown) | (now[key] & kToggled));
  // The generic key is down while either of its sides is.
  const auto join = [&](std::uint32_t generic, std::uint32_t left, std::uint32_t right) {
    saved_[generic] = static_cast<std::uint8_t>(((saved_[left] | saved_[right]) & kDown) | (now[generic] & kToggled));
  };
  if (vk == kVkShift || vk == kVkLShift || vk == kVkRShift) join(kVkShift, kVkLShift, kVkRShift);
  if (vk == kVkControl || vk == kVkLControl || vk == kVkRControl) join(kVkControl, kVkLControl, kVkRControl);
  if (vk == kVkMenu || vk == kVkLMenu || vk == kVkRMenu) join(kVkMenu, kVkLMenu, kVkRMenu);
  RestoreKeyboardState();
}

}  // namespace tavn::tip
