// SPDX-License-Identifier: Apache-2.0
#include "sim/accelerators.h"

#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"

namespace tavn::sim {
namespace {

// Matches a key-down message against a small table, gated on the modifier state at the time of the
// call, and packs the resulting command for WM_COMMAND.
struct Accelerator {
  std::uintptr_t key;
  std::uint16_t command;
};

// Virtual-key codes of letters equal their upper-case ASCII codes, so wparam compares directly,
// whatever Caps Lock says.
constexpr Accelerator kTable[] = {
    {'A', kSimCommandSelectAll},
    {'C', kSimCommandCopy},
    {'V', kSimCommandPaste},
    {'Z', kSimCommandUndo},
};

// The high bit means down; the low bit, a toggle state, is masked away.
bool held(std::uint32_t key) { return (get_key_state(key) & 0x8000) != 0; }

}  // namespace

std::optional<std::uint16_t> accelerator_command(const WindowMessage& message) {
  if (message.message != kWmKeyDown) return std::nullopt;
  // Only plain Ctrl: Ctrl+Shift+Z and the like are other shortcuts, which this table leaves alone.
  if (!held(kVkControl) || held(kVkShift) || held(kVkMenu) || held(kVkLWin) || held(kVkRWin)) return std::nullopt;
  for (const Accelerator& accelerator : kTable) {
    if (accelerator.key == message.wparam) return accelerator.command;
  }
  return std::nullopt;
}

std::uintptr_t accelerator_command_wparam(std::uint16_t command) {
  constexpr std::uintptr_t kFromAccelerator = 1;
  // Command 5 gives 0x10005.
  return static_cast<std::uintptr_t>(command) | (kFromAccelerator << 16);
}

}  // namespace tavn::sim
