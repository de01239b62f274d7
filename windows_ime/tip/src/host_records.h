// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the text service remembers about the application between notifications: the last key it
// let through, its last commit into a transitory context, and the shortcut presses the service
// ate. Each is compared later against what the host's window or document reports.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "tip/tsf/document.h"
#include "window_caret_insert.h"

namespace tavn::tip {

// A real key-down let through to the application, watched in the host window's messages.
struct LastKey {
  std::uint64_t window = 0;
  std::uint32_t vk = 0;
  std::uint32_t key_data = 0;  // the low 32 bits of the key's lParam
  std::uint32_t message_time = 0;
  std::uint64_t focus_epoch = 0;
  bool eaten = false;
  bool armed = false;
};

// A commit into a transitory context and the focus epoch it was made in: its echo in the
// document is not the user's edit. The snapshot is the native editor's caret when it went in
// natively.
struct TransitoryCommit {
  std::uint64_t focus_epoch = 0;
  std::shared_ptr<WindowCaretInsert> snapshot;
};

// A letter key press or release with a shortcut modifier that the service ate.
struct ShortcutPress {
  tsf::ITfContext* context = nullptr;  // not referenced
  std::uint64_t window = 0;
  std::uint64_t focus_epoch = 0;
  std::uint64_t connection_epoch = 0;
  std::uint32_t vk = 0;
  std::uint32_t key_data = 0;
  std::uint32_t modifiers = 0;
  bool key_up = false;
};

struct ShortcutPresses {
  std::deque<ShortcutPress> presses;
  // 1 while a Ctrl-letter press the service ate waits for its release, per virtual key.
  std::array<std::uint8_t, 256> down{};

  void clear() {
    presses.clear();
    down.fill(0);
  }
};

}  // namespace tavn::tip
