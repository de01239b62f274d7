// SPDX-License-Identifier: Apache-2.0
#pragma once
// The colours the windows paint with: one candidate skin in light or dark mode as drawing colours
// and surface metrics, the tool windows' fixed colours per app theme, and whether the theme setting
// means dark mode. Nothing is cached: callers resolve again for every paint.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/candidate_skins.h"
#include "gfx/pixmap.h"
#include "platform/registry.h"
#include "settings/settings_values.h"

namespace tavn {

// One skin in one mode. Every colour channel is a byte value over 255.
struct ThemeColors {
  Color bg;  // opaque under a backdrop picture, else at the surface's bgAlpha
  Color border;
  Color text;
  Color accent;
  Color accent_text;
  Color index;
  Color accent_tint;  // bg 18% of the way to accent
  Color accent_soft;  // bg 16% (light) or 22% (dark) of the way to accent
  Color hover_fill;   // bg moved toward accent by the mode's hover
  Color frost{0.0F, 0.0F, 0.0F, 0.0F};  // over a backdrop picture; all zero without one
  Color selection_top;
  Color selection_bottom;
  float strip_y = 0.5F;
  float scrim = 0.0F;  // darkening over a backdrop picture, dark mode only
  float sheen_top = 0.0F;
  float sheen_bottom = 0.0F;
  float highlight = 0.0F;
  float shadow_alpha = 0.0F;
  float hover = 0.0F;
  float selection_highlight = 0.0F;
  std::optional<BubbleSpec> bubble;
  std::optional<Backdrop> backdrop;  // the backdrop skins' own picture
  bool dark = false;
  bool catalog_focus = false;  // read by the backdrop surface painter; never set here
  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

ThemeColors resolve_skin_palette(Skin skin, bool dark);

// The arithmetic the palettes are made with, on 0x00RRGGBB colours, in f32; a mixed channel rounds
// to the nearest byte (a half to the even one) and is kept to 0..255.

// Each channel t of the way from a to b.
std::uint32_t mix_toward(std::uint32_t a, std::uint32_t b, float t);
// sRGB channels linearised, weighted 0.2126, 0.7152, 0.0722.
float relative_luminance(std::uint32_t rgb);

struct SelectionGradient {
  std::uint32_t top = 0;
  std::uint32_t bottom = 0;
  friend bool operator==(const SelectionGradient&, const SelectionGradient&) = default;
};

// The selected candidate's fill keeps the accent at one end and moves shade (0..1) of the way to
// black below it when its text is the lighter, else to white above it.
SelectionGradient selection_gradient(std::uint32_t accent, std::uint32_t accent_text, float shade);

// Light and dark say so; system follows the apps' mode, read at every call so that a change of it
// shows at the next paint. Only a value found and 0 is dark.
bool resolve_dark_mode(ThemeMode theme, AppsTheme (*read_apps_theme)() = read_apps_use_light_theme);

// The tool windows' colours, numbered 0 to 10 in this order, and the skin colours they came with.
struct ToolWindowColors {
  Color accent;       // focus rings, check marks, accent fills
  Color accent_text;  // text on accent fills
  Color background;   // the base tone behind the surfaces
  Color surface;      // cards, menus, tooltips, window fills
  Color surface_alt;  // the status bar, secondary areas
  Color text;
  Color text_muted;  // secondary text, drag dots
  Color separator;
  Color pressed;
  Color hovered;
  Color border;  // card and control borders
  ThemeColors theme;
  friend bool operator==(const ToolWindowColors&, const ToolWindowColors&) = default;
};

inline constexpr std::size_t kToolColorCount = 11;

// Colour number i of the eleven; i < kToolColorCount.
const Color& tool_color(const ToolWindowColors& colors, std::size_t i);

// The eleven colours depend only on the app theme and theme.dark; theme is carried along unchanged.
ToolWindowColors tool_window_palette(const ThemeColors& theme, AppTheme app_theme);

}  // namespace tavn
