// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_skins.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

// Turns the stored theme and skin numbers into a palette, checking the skin against the number of
// known skins before the cast to Skin.
ThemeColors skin_palette_for_mode(std::uint8_t theme_mode, std::uint8_t skin) {
  const ThemeMode mode = theme_mode == 0 ? ThemeMode::System : theme_mode == 1 ? ThemeMode::Light : ThemeMode::Dark;
  const bool known_skin = skin < skin_spec().skins.size();
  return resolve_skin_palette(known_skin ? static_cast<Skin>(skin) : Skin{}, resolve_dark_mode(mode));
}

}  // namespace tavn::settings_paint
