// SPDX-License-Identifier: Apache-2.0
#pragma once
// The commands the sim's document windows answer (WM_COMMAND, the id in the low word), which its
// accelerator table sends for Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+Z, and the change elsewhere in the
// document an application may make while it runs one.
#include <cstddef>
#include <cstdint>

namespace tavn::sim {

inline constexpr std::uint16_t kSimCommandSelectAll = 40001;
inline constexpr std::uint16_t kSimCommandCopy = 40002;
inline constexpr std::uint16_t kSimCommandPaste = 40003;
inline constexpr std::uint16_t kSimCommandUndo = 40004;

// The unit at position becomes unit (nothing when position is past the text).
struct SideEdit {
  std::size_t position = 0;
  char16_t unit = 0;
};

}  // namespace tavn::sim
