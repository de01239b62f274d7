// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the button styles share while one button is painted: its size and centre, the scale, the
// derived radius and ring width, the state read once, and the colour roles.
#include <cstdint>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_roles.h"

namespace tavn::tool_button {

struct ButtonFrame {
  Pixmap& target;
  FontStore& fonts;
  ToolRoles roles;
  float s = 1.0F;
  float w = 0.0F;
  float h = 0.0F;
  float cx = 0.0F;
  float cy = 0.0F;
  float radius = 0.0F;      // round(6s)
  float ring_width = 1.0F;  // max(1.5s, 1)
  bool enabled = true;
  bool hot = false;      // only while enabled
  bool pressed = false;  // only while enabled
  bool focus_cue = false;
};

ButtonFrame frame_for(Pixmap& target, FontStore& fonts, const ToolWindowColors& colors, std::uint32_t state, float s);

// The rounded rectangle of the whole picture, filled or stroked inside its edge.
void fill_whole(const ButtonFrame& f, const Color& colour, float radius);
void stroke_whole(const ButtonFrame& f, const Color& colour, float width, float radius);

// One line in the box; size in DIP.
void caption(const ButtonFrame& f, std::string_view text, const PixelBox& box, float size_dip, const Color& colour,
             float align, bool bold);

// The icon styles and the dropdown's chevrons.
void draw_dropdown_chevrons(const ButtonFrame& f, bool right_to_left);
void draw_close_button(const ButtonFrame& f);
void draw_swap_button(const ButtonFrame& f);
void draw_info_icon(const ButtonFrame& f);
void draw_microphone_button(const ButtonFrame& f, bool value, std::string_view text);

}  // namespace tavn::tool_button
