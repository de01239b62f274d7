// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's private messages, its timers and the hand-over record a second start
// sends it: one definition for the window, the program's second start and the service.
#include <cstdint>

#include "control/capture_ended_message.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kJobResultsMessage = kWmApp + 7;
inline constexpr std::uint32_t kOptionRequestMessage = kWmApp + 34;
inline constexpr std::uint32_t kDialogButtonMessage = kWmApp + 35;
inline constexpr std::uint32_t kOpenPageMessage = kWmApp + 39;
inline constexpr std::uint32_t kAccessibilityRequestMessage = kWmApp + 40;
inline constexpr std::uint32_t kRefreshMessage = kWmApp + 41;
inline constexpr std::uint32_t kCaptureEndedMessage = settings_control::kCaptureEndedMessage;
inline constexpr std::uint32_t kClientConfigMessage = kWmApp + 44;

// The dwData of the phrase hand-over record.
inline constexpr std::uintptr_t kPhraseHandOver = 0x54565052;

// One shot: the pause after the last keystroke in the translation input.
inline constexpr std::uintptr_t kTranslatePauseTimer = 1;
inline constexpr std::uint32_t kTranslatePauseMs = 600;
inline constexpr std::uintptr_t kStatusPollTimer = 2;
inline constexpr std::uintptr_t kCountdownTimer = 3;
inline constexpr std::uintptr_t kPhraseDragTimer = 17743;

}  // namespace tavn::settings_window
