#pragma once
// The colours of the candidate window: one palette per skin and light or dark mode.
#include <cstdint>

#include "settings/settings_values.h"

namespace tavn {

// 0xAARRGGBB.
struct ThemeColors {
  std::uint32_t background = 0;
  std::uint32_t text = 0;
  std::uint32_t highlight = 0;
  std::uint32_t highlight_text = 0;
  std::uint32_t border = 0;
  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

ThemeColors resolve_skin_palette(Skin skin, bool dark);

// Whether the window is dark: the theme setting, the system's app theme for "system".
bool candidate_theme_dark(ThemeMode theme);

}  // namespace tavn
