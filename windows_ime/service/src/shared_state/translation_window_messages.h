// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the screenshot and voice workers post to the translation window: each a heap record in
// lparam (post_record), stamped with the window's open serial and capture generation when the
// work began, so the window drops the answers of work it no longer waits for.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::uint32_t kCaptureOcrResultMessage = kWmApp + 42;
inline constexpr std::uint32_t kCaptureFinishedMessage = kWmApp + 43;
inline constexpr std::uint32_t kPartialTextMessage = kWmApp + 44;

// WM_APP+43: the selection is over; the window may show itself again.
struct CaptureFinishedMsg {
  std::uint64_t owner = 0;       // the window's open serial when the capture began
  std::uint64_t generation = 0;  // its capture generation then
  friend bool operator==(const CaptureFinishedMsg&, const CaptureFinishedMsg&) = default;
};

enum class CaptureOcrKind : std::uint8_t { Text = 0, Error = 1, Cancelled = 2 };

// WM_APP+42: a recognised text (screenshot or voice), an error text for the user, or nothing.
struct CaptureOcrResultMsg {
  std::uint8_t kind = static_cast<std::uint8_t>(CaptureOcrKind::Cancelled);
  std::optional<std::string> text;  // recognised (perhaps empty) or the error text; none when cancelled
  std::uint64_t owner = 0;
  std::uint64_t generation = 0;
  friend bool operator==(const CaptureOcrResultMsg&, const CaptureOcrResultMsg&) = default;
};

// WM_APP+44: a voice recognition's current text.
struct PartialTextMsg {
  std::string text;
  std::uint64_t owner = 0;
  std::uint64_t generation = 0;
  friend bool operator==(const PartialTextMsg&, const PartialTextMsg&) = default;
};

}  // namespace tavn
