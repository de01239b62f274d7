// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's colours: the eleven slots of its palette under the names the painters
// use, the tints mixed from them per frame, and the few fixed colours. Straight RGBA.
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn::settings_paint {

// The palette's slots by their role in the settings window.
inline const Color& accent(const ToolWindowColors& c) { return c.accent; }          // 0
inline const Color& on_accent(const ToolWindowColors& c) { return c.accent_text; }  // 1
inline const Color& window_background(const ToolWindowColors& c) { return c.background; }  // 2
inline const Color& card(const ToolWindowColors& c) { return c.surface; }              // 3
inline const Color& navigation(const ToolWindowColors& c) { return c.surface_alt; }    // 4
inline const Color& text(const ToolWindowColors& c) { return c.text; }                  // 5
inline const Color& secondary_text(const ToolWindowColors& c) { return c.text_muted; }  // 6
inline const Color& divider(const ToolWindowColors& c) { return c.separator; }          // 7
inline const Color& track(const ToolWindowColors& c) { return c.pressed; }              // 8
inline const Color& field(const ToolWindowColors& c) { return c.hovered; }              // 9
inline const Color& border(const ToolWindowColors& c) { return c.border; }              // 10
inline bool is_dark(const ToolWindowColors& c) { return c.theme.dark; }

// base × (1 − t) + other × t in red, green and blue, alpha 1; the base itself when a component
// of the mix is not finite or leaves 0..1.
Color mix(const Color& base, const Color& other, float t);
// base × base_weight + other × other_weight, alpha 1, with the same fallback to the base.
Color blend(const Color& base, float base_weight, const Color& other, float other_weight);

// The tints of a frame.
Color soft_accent_tint(const ToolWindowColors& c);    // card toward accent, 0.14
Color faint_accent_tint(const ToolWindowColors& c);   // 0.05
Color strong_accent_tint(const ToolWindowColors& c);  // 0.35
Color muted_track(const ToolWindowColors& c);         // track toward card, 0.5
Color muted_text(const ToolWindowColors& c);          // secondary text toward card, 0.5
Color field_edge(const ToolWindowColors& c);          // field 0.4 + border 0.6
Color field_ink(const ToolWindowColors& c);           // field 0.55 + secondary text 0.45

// Fixed colours, light or dark.
Color error_tone(bool dark);
Color warning_tone(bool dark);
Color status_dot(bool dark);
Color raised_tab_shadow(bool dark);

}  // namespace tavn::settings_paint
