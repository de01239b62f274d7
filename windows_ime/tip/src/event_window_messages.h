// SPDX-License-Identifier: Apache-2.0
#pragma once
// The private messages of the text service's event window (WM_APP + n).
#include <cstdint>

namespace tavn::tip {

inline constexpr char kEventWindowClass[] = "TavnTipEventSink";

// The event channel queued an event.
inline constexpr std::uint32_t kWmServerEvents = 0x8011;
// The text service's own write or panel opening has ended.
inline constexpr std::uint32_t kWmAfterOwnWrite = 0x8012;
inline constexpr std::uint32_t kWmDispatchHostKey = 0x8013;
inline constexpr std::uint32_t kWmFinishShortcut = 0x8014;
inline constexpr std::uint32_t kWmHookedHostKey = 0x8015;
inline constexpr std::uint32_t kWmEndHookedHostKey = 0x8016;
// Resync with the service and report the focus.
inline constexpr std::uint32_t kWmResync = 0x8017;

}  // namespace tavn::tip
