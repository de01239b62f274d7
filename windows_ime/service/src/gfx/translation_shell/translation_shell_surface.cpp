// SPDX-License-Identifier: Apache-2.0
// The translation window's own client area, under its child controls.
#include <algorithm>
#include <cmath>

#include "gfx/panel_drawing.h"
#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/translation_shell/translation_shell.h"

namespace tavn {
namespace {

// Paints the window's background, panels, boxes and labels in layers, each over the one before,
// and strokes the border last so that nothing covers it. Rectangles come ready from the layout in
// whole pixels and are only turned into floats here, while radii, font sizes and line heights are
// scaled by layout.scale. What the layout does not hold, such as focus, scroll position and the
// error state, comes in through SurfacePaintState. input_scroll_thumb is worked out apart from the
// painting, so the thumb's box can be had without a target.
float whole(float dips, float scale) { return std::round(dips * scale); }

PixelBox box_of(const TranslationRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

void fill_plain(Pixmap& target, const TranslationRect& r, const Color& colour) {
  fill_rect_path(target, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                 static_cast<float>(r.h), colour);
}

void fill_round(Pixmap& target, const TranslationRect& r, float radius, const Color& colour) {
  fill_rounded_rect(target, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                    static_cast<float>(r.h), radius, colour);
}

// A fraction of the way through a range, kept to [0, 1]; 0 for what is not a number.
float clamped_fraction(float part, float whole_range) {
  // A zero range gives infinity or no number, which clamp would not turn into a usable 0.
  const float f = part / whole_range;
  return std::isfinite(f) ? std::clamp(f, 0.0F, 1.0F) : 0.0F;
}

}  // namespace

std::optional<PixelBox> input_scroll_thumb(const TranslationLayout& layout, const SurfacePaintState& state) {
  // A range or line count that is no number would give a thumb of no length.
  if (!std::isfinite(state.input_range) || !std::isfinite(state.input_visible)) return std::nullopt;
  if (!(state.input_range > 0.5F && state.input_visible >= 1.0F)) return std::nullopt;
  const PixelBox track = box_of(layout.input_scrollbar);
  const float share = track.height * state.input_visible / (state.input_range + state.input_visible);
  // The cap to the track is applied last, so a track shorter than the minimum length is filled,
  // not overrun.
  const float length = std::min(std::max(share, whole(20, layout.scale)), track.height);
  // Only the track left over by the thumb is travelled, so at the end of the range the thumb's
  // lower edge meets the track's.
  const float top = track.y + (track.height - length) * clamped_fraction(state.input_first_line, state.input_range);
  return PixelBox{track.x, top, track.width, length};
}

void paint_translation_surface(Pixmap& target, const TranslationLayout& layout, const SurfacePaintState& state,
                               const ToolWindowColors& colors, FontStore& fonts) {
  const float s = layout.scale;
  // 1 sets a label against the right edge, 0 against the left.
  const float align = layout.rtl ? 1.0F : 0.0F;
  // Has to come first, as it covers every pixel of the target.
  fill_rect_path(target, 0, 0, static_cast<float>(target.width()), static_cast<float>(target.height()),
                 colors.surface);

  // The recents panel and its dividers belong to the translate mode; their title, further down, is
  // under the same condition and must follow this fill.
  if (!layout.ai_mode) {
    fill_plain(target, layout.recents_panel, colors.surface_alt);
    fill_plain(target, layout.divider, colors.separator);
    fill_plain(target, layout.side_divider, colors.separator);
  }
  paint_label_box(target, fonts, layout.strings.title, box_of(layout.title_text), 14.0F * s, colors.text, align, true);
  fill_round(target, layout.segment_box, whole(layout.ai_mode ? 8.0F : 6.0F, s), colors.hovered);

  const float input_radius = whole(8, s);
  fill_round(target, layout.input_box, input_radius, colors.hovered);
  // The ring is 1.5 wide at scale 1 and never thinner than one pixel, so it stays visible at small
  // scales.
  if (state.input_focused) {
    const PixelBox input = box_of(layout.input_box);
    stroke_rounded_rect(target, input.x, input.y, input.width, input.height, input_radius, colors.accent,
                        std::max(1.5F * s, 1.0F));
  }
  // Follows the input box's fill, which could otherwise paint over it.
  if (const std::optional<PixelBox> thumb = input_scroll_thumb(layout, state)) {
    fill_rounded_rect(target, thumb->x, thumb->y, thumb->width, thumb->height,
                      std::min(thumb->width, thumb->height) / 2.0F,
                      translation_thumb_colour(colors, state.input_thumb_dragged));
  }
  if (layout.has_voice_area) fill_round(target, layout.voice_area, whole(8, s), colors.hovered);

  // Each block carries its own alignment, so the layout's reading direction is not applied again
  // here.
  for (const TranslationTextBlock& block : layout.text_blocks) {
    const PixelBox at{static_cast<float>(block.x), static_cast<float>(block.y), static_cast<float>(block.w),
                      static_cast<float>(block.h)};
    paint_label_box(target, fonts, block.text, at, 11.0F * s, colors.text_muted,
                    block.align == TextAlign::end ? 1.0F : 0.0F, false);
  }
  if (layout.has_status) {
    const float line_height = whole(16, s);
    const PixelBox status = box_of(layout.status_box);
    const Color& colour = state.status_is_error ? translation_error_colour(colors) : colors.text_muted;
    // Lines are stacked at a fixed step of 16 at scale 1, so the third starts 32 below the box's
    // top. All lines are drawn without a check against the box's height; the layout has to make
    // the box high enough.
    for (std::size_t i = 0; i < layout.status_lines.size(); ++i) {
      const PixelBox line{status.x, status.y + static_cast<float>(i) * line_height, status.width, line_height};
      paint_label_box(target, fonts, layout.status_lines[i], line, 11.0F * s, colour, align, false);
    }
  }
  if (!layout.ai_mode) {
    paint_label_box(target, fonts, layout.strings.recents_title, box_of(layout.recents_title), 12.0F * s,
                    colors.text_muted, align, true);
  }
  // Uses the layout's size, not the target's, and a width of one pixel at every scale.
  stroke_rounded_rect(target, 0, 0, static_cast<float>(layout.width), static_cast<float>(layout.height), 0.0F,
                      colors.border, 1.0F);
}

}  // namespace tavn
