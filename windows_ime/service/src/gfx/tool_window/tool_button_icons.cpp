// SPDX-License-Identifier: Apache-2.0
// The line icons of the tool-window buttons: the dropdown's chevrons, the close and swap circles,
// the info mark and the microphone button.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/path.h"
#include "gfx/rounded_rect.h"
#include "gfx/tool_window/tool_button.h"
#include "gfx/tool_window/tool_button_parts.h"
#include "gfx/tool_window/tool_canvas.h"

namespace tavn::tool_button {
namespace {

// The microphone's red while it records.
constexpr Color kRecordingRed{229.0F / 255.0F, 72.0F / 255.0F, 77.0F / 255.0F, 1.0F};

void stroke_icon(const ButtonFrame& f, PathBuilder&& path, const Color& colour, float width_dip) {
  const auto finished = std::move(path).finish();
  if (!finished) return;
  stroke_path_width(f.target, *finished, colour, width_dip * f.s);
}

const Color& icon_ink(const ButtonFrame& f) { return f.hot ? f.roles.text : f.roles.text_muted; }

// The square of the shorter side, centred, as a rounded rectangle of half its side.
void draw_circle_backing(const ButtonFrame& f) {
  const float side = std::min(f.w, f.h);
  const float x = (f.w - side) / 2.0F;
  const float y = (f.h - side) / 2.0F;
  if (f.pressed) {
    fill_rounded_rect(f.target, x, y, side, side, side / 2.0F, f.roles.track);
  } else if (f.hot) {
    fill_rounded_rect(f.target, x, y, side, side, side / 2.0F, f.roles.panel);
  }
  if (f.focus_cue) stroke_rounded_rect(f.target, x, y, side, side, side / 2.0F, f.roles.accent, f.ring_width);
}

}  // namespace

void draw_dropdown_chevrons(const ButtonFrame& f, bool right_to_left) {
  const float s = f.s;
  const float xc = right_to_left ? 10.0F * s : f.w - 10.0F * s;
  PathBuilder path;
  path.move_to(xc - 2.6F * s, f.cy - 1.6F * s);
  path.line_to(xc, f.cy - 3.6F * s);
  path.line_to(xc + 2.6F * s, f.cy - 1.6F * s);
  path.move_to(xc - 2.6F * s, f.cy + 1.6F * s);
  path.line_to(xc, f.cy + 3.6F * s);
  path.line_to(xc + 2.6F * s, f.cy + 1.6F * s);
  stroke_icon(f, std::move(path), f.roles.text_muted, 1.2F);
}

void draw_close_button(const ButtonFrame& f) {
  draw_circle_backing(f);
  const float s = f.s;
  const float a = 4.5F * s;
  PathBuilder path;
  path.move_to(f.cx - a, f.cy - a);
  path.line_to(f.cx + a, f.cy + a);
  path.move_to(f.cx + a, f.cy - a);
  path.line_to(f.cx - a, f.cy + a);
  stroke_icon(f, std::move(path), icon_ink(f), 1.3F);
}

void draw_swap_button(const ButtonFrame& f) {
  draw_circle_backing(f);
  const float s = f.s;
  const float cx = f.cx;
  const float cy = f.cy;
  PathBuilder path;
  // Pointing left, above the middle.
  path.move_to(cx + 5.5F * s, cy - 2.5F * s);
  path.line_to(cx - 5.5F * s, cy - 2.5F * s);
  path.move_to(cx - 3.0F * s, cy - 5.0F * s);
  path.line_to(cx - 5.5F * s, cy - 2.5F * s);
  path.line_to(cx - 3.0F * s, cy);
  // Pointing right, below it.
  path.move_to(cx - 5.5F * s, cy + 2.5F * s);
  path.line_to(cx + 5.5F * s, cy + 2.5F * s);
  path.move_to(cx + 3.0F * s, cy);
  path.line_to(cx + 5.5F * s, cy + 2.5F * s);
  path.line_to(cx + 3.0F * s, cy + 5.0F * s);
  stroke_icon(f, std::move(path), icon_ink(f), 1.3F);
}

void draw_info_icon(const ButtonFrame& f) {
  const float s = f.s;
  const float diameter = std::min(f.w, f.h) - 2.0F * s;
  PathBuilder path;
  add_oval(path, f.cx - diameter / 2.0F, f.cy - diameter / 2.0F, diameter, diameter);
  path.move_to(f.cx, f.cy - 0.5F * s);
  path.line_to(f.cx, f.cy + 3.2F * s);
  stroke_icon(f, std::move(path), icon_ink(f), 1.1F);
  const float dot = 0.85F * s;
  PathBuilder dot_path;
  add_oval(dot_path, f.cx - dot, f.cy - 2.8F * s - dot, 2.0F * dot, 2.0F * dot);
  if (const auto finished = std::move(dot_path).finish()) fill_path(f.target, *finished, Paint{.shader = icon_ink(f)});
}

void draw_microphone_button(const ButtonFrame& f, bool value, std::string_view text) {
  const float s = f.s;
  Color base = value ? kRecordingRed : f.roles.accent;
  if (f.pressed) {
    base = darken_colour(base, 12.0F);
  } else if (f.hot) {
    base = darken_colour(base, 6.0F);
  }
  const float mid = f.w / 2.0F;
  const float d = std::round(44.0F * s);
  PathBuilder disc;
  add_oval(disc, mid - d / 2.0F, 0.0F, d, d);
  if (const auto finished = std::move(disc).finish()) fill_path(f.target, *finished, Paint{.shader = base});

  // The microphone: a capsule over a cradle, a stem and a foot.
  const Color& ink = f.roles.on_accent;
  const float size = 18.0F * s;
  fill_rounded_rect(f.target, mid - 0.225F * size, d / 2.0F - 0.5F * size, 0.45F * size, 0.62F * size,
                    0.225F * size, ink);
  const float e = 0.36F * size;
  const float y0 = d / 2.0F - 0.08F * size;
  const float foot = d / 2.0F + 0.5F * size;
  PathBuilder stand;
  stand.move_to(mid - e, y0);
  stand.cubic_to(mid - e, y0 + 1.1F * e, mid + e, y0 + 1.1F * e, mid + e, y0);
  stand.move_to(mid, y0 + 0.85F * e);
  stand.line_to(mid, foot);
  stand.move_to(mid - 0.6F * e, foot);
  stand.line_to(mid + 0.6F * e, foot);
  if (const auto finished = std::move(stand).finish()) {
    stroke_path_width(f.target, *finished, ink, std::max(0.09F * size, 1.0F));
  }

  const float band = std::round(28.0F * s);
  fill_rounded_rect(f.target, 0.0F, f.h - band, f.w, band, f.radius, base);
  if (f.focus_cue) {
    stroke_rounded_rect(f.target, 0.0F, f.h - band, f.w, band, f.radius, darken_colour(base, 30.0F), f.ring_width);
  }
  caption(f, text, PixelBox{6.0F * s, f.h - band, f.w - 12.0F * s, band}, 13.0F, ink, 0.5F, true);
}

}  // namespace tavn::tool_button
