// SPDX-License-Identifier: Apache-2.0
#include "paint/paint_colors.h"

#include <cmath>

namespace tavn::settings_paint {
namespace {

// Mixes the palette's slots into the tints the painters use and picks the fixed status tones by
// theme. Each tint passes through blend, which checks every mixed component with this range test
// and gives back the base colour when one fails, so a bad palette value cannot reach the drawing
// code as a bad mix. Nothing is kept between calls.
bool in_unit_range(float v) { return std::isfinite(v) && v >= 0.0F && v <= 1.0F; }

Color rgb(int r, int g, int b, float a = 1.0F) {
  return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F, static_cast<float>(b) / 255.0F, a};
}

}  // namespace

Color blend(const Color& base, float base_weight, const Color& other, float other_weight) {
  const Color mixed{base.r * base_weight + other.r * other_weight, base.g * base_weight + other.g * other_weight,
                    base.b * base_weight + other.b * other_weight, 1.0F};
  // All three components must pass. With t = 1.5, a base red of 0.2 and another of 0.8 give -0.1 +
  // 1.2 = 1.1, so the whole base is returned, with its own alpha rather than 1.
  if (in_unit_range(mixed.r) && in_unit_range(mixed.g) && in_unit_range(mixed.b)) return mixed;
  return base;
}

Color mix(const Color& base, const Color& other, float t) { return blend(base, 1.0F - t, other, t); }

Color soft_accent_tint(const ToolWindowColors& c) { return mix(card(c), accent(c), 0.14F); }
Color faint_accent_tint(const ToolWindowColors& c) { return mix(card(c), accent(c), 0.05F); }
Color strong_accent_tint(const ToolWindowColors& c) { return mix(card(c), accent(c), 0.35F); }
Color muted_track(const ToolWindowColors& c) { return mix(track(c), card(c), 0.5F); }
Color muted_text(const ToolWindowColors& c) { return mix(secondary_text(c), card(c), 0.5F); }
Color field_edge(const ToolWindowColors& c) { return blend(field(c), 0.4F, border(c), 0.6F); }
Color field_ink(const ToolWindowColors& c) { return blend(field(c), 0.55F, secondary_text(c), 0.45F); }

Color error_tone(bool dark) { return dark ? rgb(240, 138, 128) : rgb(201, 69, 58); }
Color warning_tone(bool dark) { return dark ? rgb(224, 169, 58) : rgb(184, 121, 26); }
Color status_dot(bool dark) { return dark ? rgb(119, 199, 140) : rgb(55, 124, 77); }
// Black whose strength lies in the alpha alone, unlike the opaque tones above.
Color raised_tab_shadow(bool dark) { return {0.0F, 0.0F, 0.0F, dark ? 0.25F : 0.08F}; }

}  // namespace tavn::settings_paint
