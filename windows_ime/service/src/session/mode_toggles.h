// SPDX-License-Identifier: Apache-2.0
#pragma once
// The three Chinese output modes a shortcut, the toolbar or Ctrl+period switch: traditional
// output, full-width ASCII and Chinese punctuation. The switch is stored in settings.json, and the
// new state shown as a notice.
#include <cstdint>
#include <string_view>

#include "session/input_session.h"

namespace tavn {

inline constexpr std::uint8_t kTraditionalToggle = 6;
inline constexpr std::uint8_t kFullwidthToggle = 7;
inline constexpr std::uint8_t kPunctToggle = 8;

inline constexpr std::string_view kModeSaveFailed = "模式键落盘失败：";

// Flips the mode of kind (the tool numbers above; any other kind does nothing). A failed write
// keeps the old setting and is only logged; the notice shows the new state all the same.
void toggle_mode_setting(InputSession& session, std::uint8_t kind);

}  // namespace tavn
