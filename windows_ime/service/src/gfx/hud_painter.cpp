// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_painter.h"

#include <cmath>

#include "gfx/bidi_lines.h"
#include "gfx/hud_glyphs.h"
#include "gfx/hud_layout.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Paints a whole HUD frame from a view. paint_hud gets every position from hud_layout, creates the
// picture, lays down the shadow and the pill, and then draws the contents of the mode over them,
// since later layers blend onto earlier ones. Finally it copies the button rectangles into the
// frame for the caller. Labels and message lines all go through draw_hud_text, which aligns them
// within a box.
Color with_alpha(const Color& colour, float alpha) { return at_alpha(colour, unit_clamped(alpha)); }
// Keeps the colour's own alpha but holds it to 0..1; an alpha that is not a number makes the
// colour transparent.
Color usable(const Color& colour) { return with_alpha(colour, colour.a); }

// Five black layers from the outermost in, each a DIP wider than the next and all a little
// lower than the pill, so that the shadow falls below it.
void paint_pill(Pixmap& target, const HudLayout& layout, const HudView& view, const HudParameters& params) {
  constexpr float kLayerAlphas[] = {0.04F, 0.06F, 0.10F, 0.14F, 0.20F};  // for 5 DIPs out down to 1
  const float s = layout.scale;
  const float m = layout.margin;
  const float o = layout.width;
  const float t = layout.height;
  const float r = layout.radius;
  const float strength = view.dark ? params.material.shadow_dark : params.material.shadow_light;
  // The layers are filled shapes and add up toward the pill: at strength 1 the outermost ring has
  // an alpha of 0.04, while beside the pill all five together reach about 0.44.
  for (int i = 0; i < 5; ++i) {
    const float k = static_cast<float>(5 - i) * s;
    fill_rounded_rect(target, m - k, m - k + 1.5F * s, o + 2.0F * k, t + 2.0F * k, r + k,
                      Color{0.0F, 0.0F, 0.0F, unit_clamped(strength * kLayerAlphas[i])});
  }
  fill_rounded_rect(target, m, m, o, t, r, with_alpha(view.surface, params.material.opacity));
  // The path runs half a DIP inside the pill, so a stroke one DIP wide covers just the pill's
  // outer rim and does not spill onto the shadow.
  if (const auto outline = rounded_rect_path_alt(m + 0.5F * s, m + 0.5F * s, o - s, t - s, r - 0.5F * s)) {
    stroke_path(target, *outline, Paint{with_alpha(view.text_colour, params.material.border_opacity)},
                Stroke{s, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
}

void paint_message(Pixmap& target, const HudLayout& layout, const HudView& view, FontStore& store) {
  const float s = layout.scale;
  const float m = layout.margin;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    // The insets of 14 and 11 are half of the 28 and 22 that lay_out_message adds around the text.
    const PixelBox box{m + 14.0F * s, m + 11.0F * s + static_cast<float>(i) * layout.line_height,
                       layout.width - 28.0F * s, layout.line_height};
    draw_hud_text(target, store, layout.lines[i], box, layout.font_size, usable(view.text_colour), 0);
  }
}

void paint_voice(Pixmap& target, const HudLayout& layout, const HudView& view, const HudParameters& params,
                 FontStore& store) {
  const float s = layout.scale;
  const float m = layout.margin;
  const float x0 = layout.waveform_left;
  const float y0 = layout.waveform_top;
  const Color accent = usable(view.accent);
  if (layout.mode == HudMode::Finishing) {
    for (const float dx : {5.0F, 14.0F, 23.0F}) {
      fill_rounded_rect(target, x0 + dx * s, y0 + 8.0F * s, 4.0F * s, 4.0F * s, 2.0F * s, accent);
    }
  } else if (view.still_glyph) {
    draw_hud_microphone(target, x0, y0, s, accent);
  } else {
    for (const PixelBox& bar : layout.bars) {
      fill_rounded_rect(target, bar.x, bar.y, bar.width, bar.height, bar.width / 2.0F, accent);
    }
  }
  const float label_left = x0 + params.recording.waveform_width * s + 12.0F * s;
  draw_hud_text(target, store, layout.label, PixelBox{label_left, m, layout.label_advance, layout.height},
                layout.font_size, usable(view.text_colour), layout.weight);

  if (layout.stop_visible) {
    const float q = params.recording.stop_size * s;
    // Undoes the 6 DIPs by which the layout's rectangle reaches past the circle on the left.
    const float left = layout.stop_rect.x + 6.0F * s;
    const float top = m + (layout.height - q) / 2.0F;
    // Hovered, the button is lifted toward the text colour and made opaque.
    const Color fill = view.stop_hovered ? Color{0.88F * view.accent.r + 0.12F * view.text_colour.r,
                                                 0.88F * view.accent.g + 0.12F * view.text_colour.g,
                                                 0.88F * view.accent.b + 0.12F * view.text_colour.b, 1.0F}
                                         : accent;
    // A radius of half the side makes the square a circle; the smaller square drawn after it is
    // the stop sign.
    fill_rounded_rect(target, left, top, q, q, q / 2.0F, fill);
    const float side = 10.0F * s;
    fill_rounded_rect(target, left + (q - side) / 2.0F, top + (q - side) / 2.0F, side, side, 2.0F * s,
                      usable(view.on_accent));
  }
  const Color cross = view.close_hovered ? usable(view.text_colour) : with_alpha(view.text_colour, 0.6F);
  // The centre of close_rect: half of its width of 18, and its top at m + 2 plus half of its
  // height of 44.
  draw_hud_close_cross(target, layout.close_rect.x + 9.0F * s, m + 24.0F * s, s, cross);
}

void paint_language(Pixmap& target, const HudLayout& layout, const HudView& view, FontStore& store) {
  const float s = layout.scale;
  const float m = layout.margin;
  const float x = layout.group_left + layout.icon_width / 2.0F;
  const float y = m + layout.height / 2.0F;
  const Color accent = usable(view.accent);
  if (layout.mode == HudMode::Latin) {
    draw_hud_keyboard(target, x, y, s, accent);
  } else {
    draw_hud_globe(target, x, y, s, accent);
  }
  const float label_left = layout.group_left + layout.icon_width + 8.0F * s;
  const float w = layout.label_width;
  const Color text = usable(view.text_colour);
  if (!layout.vertical_label) {
    draw_hud_text(target, store, layout.label, PixelBox{label_left, m, w, layout.height}, layout.font_size, text,
                  layout.weight);
    return;
  }
  // The name is written along a picture of its own, then stood up a quarter turn clockwise so
  // that it reads top to bottom with the letters' tops to the right.
  const float k = layout.label_fit;
  // Three DIPs of room at each end keep ink that overhangs the advance from being cut off.
  // Rounding up and the minimum of 1 keep both sides of the picture from becoming 0.
  const float along = std::max(std::ceil(layout.label_advance * k + 6.0F * s), 1.0F);
  const float across = std::max(std::ceil(w), 1.0F);
  auto line = Pixmap::create(static_cast<std::uint32_t>(along), static_cast<std::uint32_t>(across));
  if (!line) return;
  draw_hud_text(*line, store, layout.label, PixelBox{3.0F * s, 0.0F, along - 6.0F * s, w}, layout.font_size * k, text,
                layout.weight);
  // A point (x, y) of the line picture lands at (label_left + w - y, top + x): its top edge
  // becomes the right edge of the label and its start the upper end. The last value centres the
  // length on the pill's height.
  const Transform standing{0.0F, 1.0F, -1.0F, 0.0F, label_left + w, m + (layout.height - along) / 2.0F};
  draw_pixmap(target, 0, 0, *line, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, standing);
}

}  // namespace

void set_hud_colors(HudView& view, const ToolWindowColors& colors) {
  view.surface = colors.surface;
  view.text_colour = colors.text;
  view.accent = colors.accent;
  view.on_accent = colors.accent_text;
  view.dark = colors.theme.dark;
}

HudFrame paint_hud(const HudView& view, FontStore& store) {
  return paint_hud(view, store, hud_parameters(), current_ui_string_tables());
}

HudFrame paint_hud(const HudView& view, FontStore& store, const HudParameters& params, const UiTables& texts) {
  const HudLayout layout = hud_layout(view, params, texts, store);
  HudFrame frame;
  // Pixmap::create refuses a side of 0 and a width past what a picture holds.
  frame.pixmap = Pixmap::create(layout.picture_width, layout.picture_height);
  // Returns before the button fields are filled in, so a caller has to check the pixmap first.
  if (!frame.pixmap) return frame;
  paint_pill(*frame.pixmap, layout, view, params);
  // hud_layout has already turned values above Finishing into Message, so an out-of-range mode in
  // the view is still painted.
  switch (layout.mode) {
    case HudMode::Recording:
    case HudMode::Finishing:
      paint_voice(*frame.pixmap, layout, view, params, store);
      break;
    case HudMode::Language:
    case HudMode::Latin:
      paint_language(*frame.pixmap, layout, view, store);
      break;
    case HudMode::Message:
      paint_message(*frame.pixmap, layout, view, store);
      break;
  }
  frame.stop_visible = layout.stop_visible;
  frame.stop_rect = layout.stop_rect;
  frame.close_visible = layout.close_visible;
  frame.close_rect = layout.close_rect;
  return frame;
}

void draw_hud_text(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                   const Color& colour, std::uint8_t weight) {
  const float advance = text_advance(store, text, size, weight);
  // Right-to-left text is set against the box's right edge. Nothing is clipped or shrunk here:
  // text wider than the box runs out on the left in that case, and on the right otherwise.
  const float x = first_paragraph_rtl(text) ? box.x + box.width - advance : box.x;
  const InkExtent ink = measure_ink_extent(store, text, size, weight).value_or(InkExtent{-0.8F * size, 0.2F * size});
  // Centres the ink instead of the line box. For a box at 6 with height 48 and ink from -10 to 2,
  // the baseline is 30 + 4 = 34 and the ink covers 24 to 36, centred on 30.
  const float baseline = box.y + box.height / 2.0F - (ink.top + ink.bottom) / 2.0F;
  // Whole-pixel positions keep the text equally sharp wherever the box falls; rounding shifts it
  // by half a pixel at most.
  draw_text_line(target, store, text, std::round(x), std::round(baseline), size, colour, BaseDirection::Automatic,
                 weight);
}

}  // namespace tavn
