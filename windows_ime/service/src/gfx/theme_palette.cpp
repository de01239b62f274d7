// SPDX-License-Identifier: Apache-2.0
#include "gfx/theme_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tavn {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The narrowing casts keep the low eight bits of each shift, so anything above the 24 colour bits
// is dropped: 0x2E6BE6 gives 0x2E, 0x6B, 0xE6.
Rgb channels(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

std::uint32_t packed(const Rgb& c) {
  return (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | std::uint32_t{c[2]};
}

// Halves go away from zero.
std::uint8_t nearest_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0F, 255.0F)); }

// A mixed channel that falls on a half goes to the even byte: minimal's tint has blue at exactly
// 250.5, and the skins' colours were chosen with it at 250.
std::uint8_t nearest_even_byte(float v) {
  float r = std::round(v);
  // Halving, rounding and doubling lands on the even neighbour: 250.5 gives 2 × round(125.25) =
  // 250, and 251.5 gives 2 × round(125.75) = 252.
  if (std::fabs(v - std::trunc(v)) == 0.5F) r = 2.0F * std::round(v / 2.0F);
  return static_cast<std::uint8_t>(std::clamp(r, 0.0F, 255.0F));
}

float unit_clamped(float v) { return std::clamp(v, 0.0F, 1.0F); }

// An opacity of 0.5 is 127.5 and becomes 128, since this path rounds halves away from zero, unlike
// the mixing of colours.
std::uint8_t opacity_byte(float opacity) { return nearest_byte(unit_clamped(opacity) * 255.0F); }

// Undoes the sRGB transfer curve, with its straight segment near black, because luminance has to
// be summed over linear light.
float linear_channel(std::uint8_t v) {
  const float s = static_cast<float>(v) / 255.0F;
  return s <= 0.04045F ? s / 12.92F : std::pow((s + 0.055F) / 1.055F, 2.4F);
}

Color to_color(std::uint32_t rgb, std::uint8_t alpha = 255) {
  const Rgb c = channels(rgb);
  return {static_cast<float>(c[0]) / 255.0F, static_cast<float>(c[1]) / 255.0F, static_cast<float>(c[2]) / 255.0F,
          static_cast<float>(alpha) / 255.0F};
}

}  // namespace

// Mixes the encoded bytes directly, without going through linear light: t = 0 gives a and t = 1
// gives b, and a channel going from 100 to 200 at 0.18 becomes 118. t is not clamped here; only
// the resulting bytes are held to 0 to 255.
std::uint32_t mix_toward(std::uint32_t a, std::uint32_t b, float t) {
  const Rgb from = channels(a);
  const Rgb to = channels(b);
  Rgb mixed{};
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    const auto v = static_cast<float>(from[i]);
    mixed[i] = nearest_even_byte(v + t * (static_cast<float>(to[i]) - v));
  }
  return packed(mixed);
}

// The weights add up to 1, so black gives 0 and white 1.
float relative_luminance(std::uint32_t rgb) {
  const Rgb c = channels(rgb);
  return 0.2126F * linear_channel(c[0]) + 0.7152F * linear_channel(c[1]) + 0.0722F * linear_channel(c[2]);
}

SelectionGradient selection_gradient(std::uint32_t accent, std::uint32_t accent_text, float shade) {
  const float s = unit_clamped(shade);
  // The shaded end always moves away from the text's luminance: light text gets a bottom darkened
  // toward black, dark text a top lightened toward white. The other end stays the plain accent, so
  // the text contrasts with the gradient at least about as well as with the accent itself. Equal
  // luminances take the lightening branch.
  if (relative_luminance(accent_text) > relative_luminance(accent)) return {accent, mix_toward(accent, 0x000000, s)};
  return {mix_toward(accent, 0xFFFFFF, s), accent};
}

ThemeColors resolve_skin_palette(Skin skin, bool dark) {
  const SurfaceSpec& surface = skin_spec().surface;
  const SkinEntry& entry = skin_entry(skin);
  const SkinPalette& palette = dark ? entry.dark : entry.light;
  // The document gives a backdrop to exactly the picture skins, grassland to starry.
  const bool backdrop_skin = entry.backdrop.has_value();
  const float hover = dark ? surface.hover.dark : surface.hover.light;
  const Sheen& sheen = dark ? surface.sheen.dark : surface.sheen.light;
  const SelectionGradient selection = selection_gradient(palette.accent, palette.accent_text, surface.selection.shade);

  ThemeColors theme;
  // A picture skin's fill stands behind its picture, so it is opaque.
  theme.bg = to_color(palette.bg, backdrop_skin ? 255 : opacity_byte(surface.bg_alpha));
  theme.border = to_color(palette.border);
  theme.text = to_color(palette.text);
  theme.accent = to_color(palette.accent);
  theme.accent_text = to_color(palette.accent_text);
  theme.index = to_color(palette.index);
  // The tints are mixed into opaque colours here rather than drawn with an alpha, so they look the
  // same whatever lies behind them.
  theme.accent_tint = to_color(mix_toward(palette.bg, palette.accent, 0.18F));
  theme.accent_soft = to_color(mix_toward(palette.bg, palette.accent, dark ? 0.22F : 0.16F));
  theme.hover_fill = to_color(mix_toward(palette.bg, palette.accent, unit_clamped(hover)));
  // Without a frost colour in the palette, theme.frost keeps the default of ThemeColors.
  if (palette.frost) theme.frost = to_color(*palette.frost, opacity_byte(palette.frost_alpha));
  theme.selection_top = to_color(selection.top);
  theme.selection_bottom = to_color(selection.bottom);
  // A skin that sets no strip position gets the middle, 0.5.
  theme.strip_y = entry.strip_y.value_or(0.5F);
  // Only a picture skin in dark mode gets a scrim; for all others it is 0.
  theme.scrim = dark && backdrop_skin ? surface.strip.dark_scrim : 0.0F;
  theme.sheen_top = sheen.top;
  theme.sheen_bottom = sheen.bottom;
  theme.highlight = dark ? surface.highlight.dark : surface.highlight.light;
  theme.shadow_alpha = dark ? surface.shadow.dark : surface.shadow.light;
  theme.hover = hover;
  theme.selection_highlight = surface.selection.highlight;
  theme.bubble = entry.bubble;
  // The picture skins follow the backdrops in the same order: grassland is skin 5 and backdrop 1.
  if (backdrop_skin) theme.backdrop = static_cast<Backdrop>(static_cast<std::uint8_t>(skin) - 4);
  theme.dark = dark;
  return theme;
}

// A fixed light or dark mode returns before read_apps_theme is called, so the reader runs only
// when the mode is neither of these.
bool resolve_dark_mode(ThemeMode theme, AppsTheme (*read_apps_theme)()) {
  if (theme == ThemeMode::Light) return false;
  if (theme == ThemeMode::Dark) return true;
  const AppsTheme apps = read_apps_theme();
  // The value 0 means dark. A setting that was not found counts as light, whatever its value field
  // holds.
  return apps.found && apps.value == 0;
}

namespace {

using ToolColumn = std::array<std::uint32_t, kToolColorCount>;

// By app theme, light then dark; each column in colour-number order.
constexpr std::array<ToolColumn, 8> kToolColumns = {{
    // minimal
    {0x2E6BE6, 0xFFFFFF, 0xF5F6F8, 0xFFFFFF, 0xEEF0F3, 0x1B1D22, 0x878D98, 0xEEEFF2, 0xE6E8EC, 0xF1F2F5, 0xE3E5EA},
    {0x5B8DEF, 0x0B1B38, 0x141519, 0x1F2127, 0x1A1C21, 0xECEDF0, 0x8B909B, 0x2C2F36, 0x3A3E47, 0x2A2D34, 0x3A3E47},
    // paper
    {0xB84A3A, 0xFFFBF7, 0xF7F2E8, 0xFFFDF8, 0xF3EDE3, 0x20201E, 0x625D55, 0xE5DDD1, 0xDFD6C8, 0xECE5D9, 0xD8D0C2},
    {0xFFB4A8, 0x641F16, 0x15130F, 0x1C1914, 0x25211B, 0xECE5DB, 0xCFC6B9, 0x39332B, 0x4C463D, 0x2F2A23, 0x4D463D},
    // indigo
    {0x3E5C8F, 0xFFFFFF, 0xF0F2F7, 0xFCFDFF, 0xE8EBF2, 0x1C1F26, 0x7C8394, 0xE9ECF2, 0xDEE3EC, 0xEAEDF4, 0xD9DEE9},
    {0x8FA9D9, 0x16233C, 0x14171D, 0x1F242E, 0x1A1E26, 0xE8EAF0, 0x8B93A5, 0x2B313D, 0x3A4150, 0x292F3B, 0x3A4150},
    // pine
    {0x3F6B54, 0xFFFFFF, 0xF0F4F1, 0xFCFEFC, 0xE9EEEA, 0x1C211E, 0x7E8880, 0xE8EDE9, 0xDDE5DF, 0xEAF0EB, 0xD8E1DA},
    {0x94C0A7, 0x12291C, 0x151A17, 0x202823, 0x1A201C, 0xE7ECE8, 0x8C978F, 0x2C342E, 0x3A453D, 0x2A332D, 0x3A453D},
}};

// The order must match the columns of kToolColumns, since position is the only link between a
// colour value and its member. Swapping two entries would still compile and would exchange those
// two colours in every app theme.
constexpr std::array<Color ToolWindowColors::*, kToolColorCount> kToolColorMembers = {
    &ToolWindowColors::accent,     &ToolWindowColors::accent_text, &ToolWindowColors::background,
    &ToolWindowColors::surface,    &ToolWindowColors::surface_alt, &ToolWindowColors::text,
    &ToolWindowColors::text_muted, &ToolWindowColors::separator,   &ToolWindowColors::pressed,
    &ToolWindowColors::hovered,    &ToolWindowColors::border,
};

}  // namespace

// i must be below kToolColorCount, as the index is not checked. The reference points into colors
// and is valid only as long as that object.
const Color& tool_color(const ToolWindowColors& colors, std::size_t i) { return colors.*kToolColorMembers[i]; }

ToolWindowColors tool_window_palette(const ThemeColors& theme, AppTheme app_theme) {
  // Each app theme takes two neighbouring columns, light then dark: theme number 1 in dark mode
  // reads column 1 × 2 + 1 = 3, paper's dark one. Reordering the AppTheme values or the columns
  // alone would pair themes with the wrong colours.
  const ToolColumn& column = kToolColumns[static_cast<std::size_t>(app_theme) * 2 + (theme.dark ? 1 : 0)];
  ToolWindowColors colors;
  // to_color is called without an alpha, so every tool window colour is opaque.
  for (std::size_t i = 0; i < kToolColorCount; ++i) colors.*kToolColorMembers[i] = to_color(column[i]);
  colors.theme = theme;
  return colors;
}

}  // namespace tavn
