// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tool windows' push buttons, painted into a picture of the button's size: the background by
// state, a border or focus ring, the caption and, for the icon styles, a line icon. The batch OCR
// window, the translation window and the voice HUD choose one style per control.
#include <cstdint>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// State bits. A button is enabled while no bit from kToolButtonDisabled up is set; hot and pressed
// count only on an enabled button.
inline constexpr std::uint32_t kToolButtonHot = 1U << 0;
inline constexpr std::uint32_t kToolButtonPressed = 1U << 8;
inline constexpr std::uint32_t kToolButtonFocusCue = 1U << 16;
inline constexpr std::uint32_t kToolButtonDisabled = 1U << 24;

enum class ToolButtonStyle : std::uint8_t {
  Primary = 0,
  Standard = 1,
  SmallStandard = 2,
  Chip = 3,
  Tab = 4,
  ModeTab = 5,
  Dropdown = 6,
  Close = 7,
  Swap = 8,
  Info = 9,
  Microphone = 10,
};

// Red, green and blue times (1 − percent / 100), alpha kept; the colour unchanged when a result is
// not a finite number within [0, 1].
Color darken_colour(const Color& colour, float percent);
// Darkened by 8 %.
Color darken_hover(const Color& colour);

// Fills the whole target with surface first. value: the style's on or selected flag; s: the
// window's scale (dpi ÷ 96, at least 1); right_to_left changes only the dropdown.
void draw_tool_icon(Pixmap& target, ToolButtonStyle style, bool value, std::string_view caption, std::uint32_t state,
                    float s, const Color& surface, const ToolWindowColors& colors, FontStore& fonts,
                    bool right_to_left);

}  // namespace tavn
