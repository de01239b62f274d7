// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window messages the text service watches in a transitory context's window and in a
// watched Scintilla editor and its parent.
#include <cstdint>

namespace tavn::tip {

inline constexpr std::uint32_t kWmKillFocus = 0x0008;
inline constexpr std::uint32_t kWmNotify = 0x004E;
inline constexpr std::uint32_t kWmNcDestroy = 0x0082;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmMButtonDown = 0x0207;
inline constexpr std::uint32_t kWmPointerDown = 0x0246;
inline constexpr std::uint32_t kWmCut = 0x0300;
inline constexpr std::uint32_t kWmCopy = 0x0301;
inline constexpr std::uint32_t kWmPaste = 0x0302;
inline constexpr std::uint32_t kWmClear = 0x0303;
inline constexpr std::uint32_t kWmUndo = 0x0304;

}  // namespace tavn::tip
