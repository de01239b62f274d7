// SPDX-License-Identifier: Apache-2.0
#pragma once
// The seventeen line icons of the settings window: one per navigation entry, and a few that rows
// draw before their label.
#include <cstdint>

namespace tavn::settings_model {

enum class IconKind : std::uint8_t {
  TextBubble = 0,
  ScanText = 1,
  Flame = 2,
  AiLetters = 3,
  Keyboard = 4,
  Globe = 5,
  Sun = 6,
  Bolt = 7,
  Microphone = 8,
  Clipboard = 9,
  Cloud = 10,
  Person = 11,
  Info = 12,
  Sparkle = 13,
  SwapArrows = 14,
  Chip = 15,
  CloudDownload = 16,
};

}  // namespace tavn::settings_model
