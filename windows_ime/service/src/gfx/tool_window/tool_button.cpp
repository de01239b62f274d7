// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_window/tool_button.h"

#include <algorithm>
#include <cmath>

#include "gfx/panel_drawing.h"
#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/tool_window/tool_button_parts.h"

namespace tavn {

Color darken_colour(const Color& colour, float percent) {
  const float keep = 1.0F - percent / 100.0F;
  const Color darker{colour.r * keep, colour.g * keep, colour.b * keep, colour.a};
  const auto usable = [](float v) { return std::isfinite(v) && v >= 0.0F && v <= 1.0F; };
  if (!usable(darker.r) || !usable(darker.g) || !usable(darker.b)) return colour;
  return darker;
}

Color darken_hover(const Color& colour) { return darken_colour(colour, 8.0F); }

namespace tool_button {

ButtonFrame frame_for(Pixmap& target, FontStore& fonts, const ToolWindowColors& colors, std::uint32_t state,
                      float s) {
  ButtonFrame f{.target = target, .fonts = fonts, .roles = tool_roles(colors), .s = s};
  f.w = static_cast<float>(target.width());
  f.h = static_cast<float>(target.height());
  f.cx = f.w / 2.0F;
  f.cy = f.h / 2.0F;
  f.radius = std::round(6.0F * s);
  f.ring_width = std::max(1.5F * s, 1.0F);
  f.enabled = state < kToolButtonDisabled;
  f.hot = f.enabled && (state & kToolButtonHot) != 0;
  f.pressed = f.enabled && (state & kToolButtonPressed) != 0;
  f.focus_cue = (state & kToolButtonFocusCue) != 0;
  return f;
}

void fill_whole(const ButtonFrame& f, const Color& colour, float radius) {
  fill_rounded_rect(f.target, 0.0F, 0.0F, f.w, f.h, radius, colour);
}

void stroke_whole(const ButtonFrame& f, const Color& colour, float width, float radius) {
  stroke_rounded_rect(f.target, 0.0F, 0.0F, f.w, f.h, radius, colour, width);
}

void caption(const ButtonFrame& f, std::string_view text, const PixelBox& box, float size_dip, const Color& colour,
             float align, bool bold) {
  paint_label_box(f.target, f.fonts, text, box, size_dip * f.s, colour, align, bold);
}

namespace {

const Color kNoFill{0.0F, 0.0F, 0.0F, 0.0F};

void fill_unless_none(const ButtonFrame& f, const Color& colour, float radius) {
  if (colour.a > 0.0F) fill_whole(f, colour, radius);
}

// The caption box inset by `inset` DIP on both sides, full height.
PixelBox inset_box(const ButtonFrame& f, float inset) {
  return {inset * f.s, 0.0F, f.w - 2.0F * inset * f.s, f.h};
}

void draw_primary(const ButtonFrame& f, std::string_view text) {
  const ToolRoles& c = f.roles;
  if (!f.enabled) {
    fill_whole(f, c.panel, f.radius);
  } else {
    fill_whole(f, f.pressed ? darken_colour(c.accent, 16.0F) : f.hot ? darken_hover(c.accent) : c.accent, f.radius);
  }
  if (f.enabled && f.focus_cue) stroke_whole(f, darken_colour(c.accent, 30.0F), f.ring_width, f.radius);
  caption(f, text, inset_box(f, 8.0F), 12.0F, f.enabled ? c.on_accent : c.text_muted, 0.5F, true);
}

void draw_standard(const ButtonFrame& f, std::string_view text, float size_dip) {
  const ToolRoles& c = f.roles;
  fill_whole(f, f.pressed ? c.track : f.hot ? c.panel : c.window, f.radius);
  if (f.enabled && f.focus_cue) {
    stroke_whole(f, c.accent, f.ring_width, f.radius);
  } else {
    stroke_whole(f, c.border, 1.0F, f.radius);
  }
  caption(f, text, inset_box(f, 6.0F), size_dip, f.enabled ? c.text : c.text_muted, 0.5F, false);
}

void draw_chip(const ButtonFrame& f, bool value, std::string_view text) {
  const ToolRoles& c = f.roles;
  fill_whole(f, value ? c.accent : f.pressed ? c.border : f.hot ? c.track : c.panel, f.radius);
  if (f.enabled && f.focus_cue) {
    stroke_whole(f, value ? darken_colour(c.accent, 30.0F) : c.accent, f.ring_width, f.radius);
  }
  const Color& ink = value ? c.on_accent : f.enabled ? c.text : c.text_muted;
  caption(f, text, inset_box(f, 6.0F), 11.5F, ink, 0.5F, value);
}

void draw_tab(const ButtonFrame& f, bool value, std::string_view text) {
  const ToolRoles& c = f.roles;
  const float radius = std::max(f.radius - 1.0F, 2.0F);
  fill_unless_none(f, value ? c.accent : f.pressed ? c.border : f.hot ? c.track : kNoFill, radius);
  if (f.focus_cue) stroke_whole(f, value ? darken_colour(c.accent, 30.0F) : c.accent, f.ring_width, radius);
  caption(f, text, inset_box(f, 6.0F), 12.0F, value ? c.on_accent : c.text, 0.5F, value);
}

void draw_mode_tab(const ButtonFrame& f, bool value, std::string_view text) {
  const ToolRoles& c = f.roles;
  fill_unless_none(f, value ? c.window : (f.hot || f.pressed) ? c.track : kNoFill, f.radius);
  if (f.focus_cue) stroke_whole(f, c.accent, f.ring_width, f.radius);
  caption(f, text, inset_box(f, 8.0F), 14.0F, (value || f.hot) ? c.text : c.text_muted, 0.5F, value);
}

void draw_dropdown(const ButtonFrame& f, std::string_view text, bool right_to_left) {
  const ToolRoles& c = f.roles;
  fill_unless_none(f, f.pressed ? c.track : f.hot ? c.panel : kNoFill, f.radius);
  if (f.focus_cue) stroke_whole(f, c.accent, f.ring_width, f.radius);
  const PixelBox box{(right_to_left ? 20.0F : 6.0F) * f.s, 0.0F, f.w - 26.0F * f.s, f.h};
  caption(f, text, box, 13.0F, f.enabled ? c.text : c.text_muted, right_to_left ? 1.0F : 0.0F, true);
  draw_dropdown_chevrons(f, right_to_left);
}

}  // namespace
}  // namespace tool_button

void draw_tool_icon(Pixmap& target, ToolButtonStyle style, bool value, std::string_view caption, std::uint32_t state,
                    float s, const Color& surface, const ToolWindowColors& colors, FontStore& fonts,
                    bool right_to_left) {
  using namespace tool_button;
  fill_rect_path(target, 0.0F, 0.0F, static_cast<float>(target.width()), static_cast<float>(target.height()),
                 surface);
  const ButtonFrame f = frame_for(target, fonts, colors, state, s);
  switch (style) {
    case ToolButtonStyle::Primary: draw_primary(f, caption); return;
    case ToolButtonStyle::Standard: draw_standard(f, caption, 12.0F); return;
    case ToolButtonStyle::SmallStandard: draw_standard(f, caption, 11.0F); return;
    case ToolButtonStyle::Chip: draw_chip(f, value, caption); return;
    case ToolButtonStyle::Tab: draw_tab(f, value, caption); return;
    case ToolButtonStyle::ModeTab: draw_mode_tab(f, value, caption); return;
    case ToolButtonStyle::Dropdown: draw_dropdown(f, caption, right_to_left); return;
    case ToolButtonStyle::Close: draw_close_button(f); return;
    case ToolButtonStyle::Swap: draw_swap_button(f); return;
    case ToolButtonStyle::Info: draw_info_icon(f); return;
    case ToolButtonStyle::Microphone: draw_microphone_button(f, value, caption); return;
  }
}

}  // namespace tavn
