/*
 * Picks the candidate window's colours from a skin and a dark flag. The skin decides only the
 * highlight; the other colours depend on the flag alone, which candidate_theme_dark derives from
 * the theme setting.
 */
#include "render/skin_palette.h"

#include <array>

#include "platform/registry.h"

namespace tavn {
namespace {

// The accent of each skin, in the order of Skin; light and dark share it.
constexpr std::array<std::uint32_t, 13> kSkinAccents = {
    0xFF8A6D3B, 0xFF3F51B5, 0xFF2E7D5B, 0xFFC2A878, 0xFF5F6368, 0xFF6A9A3A, 0xFF7FA7C9,
    0xFF4C7A8C, 0xFFC98A4B, 0xFF5B4B9A, 0xFF4A90D9, 0xFF3FB68E, 0xFFB0487A,
};

}  // namespace

// A skin value beyond the table falls back to the first accent, so the index stays in range.
ThemeColors resolve_skin_palette(Skin skin, bool dark) {
  const std::size_t index = static_cast<std::size_t>(skin) < kSkinAccents.size() ? static_cast<std::size_t>(skin) : 0;
  const std::uint32_t accent = kSkinAccents[index];
  if (dark) return {0xFF202124, 0xFFE8EAED, accent, 0xFFFFFFFF, 0xFF3C4043};
  return {0xFFFFFFFF, 0xFF202124, accent, 0xFFFFFFFF, 0xFFDADCE0};
}

bool candidate_theme_dark(ThemeMode theme) {
  if (theme == ThemeMode::Light) return false;
  if (theme == ThemeMode::Dark) return true;
  // If the system value is not found, the window is light.
  const AppsTheme system = read_apps_use_light_theme();
  return system.found && system.value == 0;
}

}  // namespace tavn
