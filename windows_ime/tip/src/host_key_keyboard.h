// SPDX-License-Identifier: Apache-2.0
#pragma once
// While a host key is replayed the application must see the modifiers the service asked for, not
// the ones the user happens to hold: the thread's keyboard state is overridden for exactly that
// key and given back afterwards, keeping any physical key the user pressed or let go meanwhile.
#include <array>
#include <cstdint>

#include "key_response.h"

namespace tavn::tip {

// The host key's modifier bits.
inline constexpr std::uint32_t kHostModShift = 1;
inline constexpr std::uint32_t kHostModCtrl = 2;
inline constexpr std::uint32_t kHostModAlt = 4;
inline constexpr std::uint32_t kHostModWin = 16;

// The key an override was made for, which the key path compares with the keys that come in.
struct ReplayedKey {
  std::uint32_t vk = 0;
  std::uint32_t key_data = 0;
  std::uint32_t mods = 0;
  bool key_up = false;
  friend bool operator==(const ReplayedKey&, const ReplayedKey&) = default;
};

class KeyboardOverride {
 public:
  // Shift, Ctrl, Alt and Win (left and generic) as the host mods say, their right keys up, the
  // host key down for a press and up for a release; false when the state cannot be read or set.
  bool OverrideKeyboardState(const KeyResponse& response);
  // Puts back what the override changed; stays overridden when the state cannot be set.
  void RestoreKeyboardState();
  // A physical key (its message's vk and lParam) arrived during the override: its new state is
  // what the restore gives back, and the override ends.
  void NoteKeyDuringOverride(std::uint32_t vk, std::intptr_t lparam, bool release);

  bool overridden() const { return overridden_; }
  const ReplayedKey& replayed_key() const { return replayed_; }

 private:
  bool overridden_ = false;
  std::array<std::uint8_t, 256> saved_{};
  std::array<bool, 256> changed_{};
  ReplayedKey replayed_;
};

}  // namespace tavn::tip
