// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "gfx/hud_message_lines.h"
#include "gfx/panel_drawing.h"
#include "gfx/picture_size.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Turns a HUD view into sizes and positions without painting anything. hud_layout first settles
// mode, scale, margin, font size, weight and label advance, because the helper it then picks for
// the mode reads them. That helper sets the pill's width, height and radius and places the parts
// of its own mode. The picture size comes last, as it needs the finished pill. Literal measures
// and tokens are multiplied by the scale on the way in.
constexpr std::size_t kBarCount = 7;

void lay_out_voice(HudLayout& layout, const HudView& view, const HudParameters& params) {
  const float s = layout.scale;
  const HudRecordingTokens& tokens = params.recording;
  const bool recording = layout.mode == HudMode::Recording;
  const float extra = (recording ? 152.0F : 108.0F) * s;
  const float least = (recording ? 220.0F : 170.0F) * s;
  // At scale 1 a recording label 50 wide gives 202, raised to 220, and one 200 wide gives 352, cut
  // to 320.
  layout.width = std::clamp(layout.label_advance + extra, least, 320.0F * s);
  layout.height = tokens.height * s;
  layout.radius = tokens.radius * s;

  const float m = layout.margin;
  const float wave_height = tokens.waveform_height * s;
  const float wave_width = tokens.waveform_width * s;
  layout.waveform_left = m + tokens.inset * s;
  layout.waveform_top = m + (layout.height - wave_height) / 2.0F;
  if (recording && !view.still_glyph) {
    const float b = wave_width / 16.0F;
    // Six steps and one bar fill the width exactly: with 48 pixels, b is 3 and step 7.5, so the
    // last bar runs from 45 to 48.
    const float step = (wave_width - b) / 6.0F;
    // Fewer levels than bars leave the leftmost bars silent.
    const std::size_t given = std::min(view.levels.size(), kBarCount);
    const std::size_t silent = kBarCount - given;
    for (std::size_t i = 0; i < kBarCount; ++i) {
      // Takes the newest seven levels, from the end of the list. With three levels, silent is 4
      // and bar 4 reads index 3 - 7 + 4 = 0; testing silent first keeps lower bars from indexing
      // out of range.
      const float level = i < silent ? 0.0F : unit_clamped(view.levels[view.levels.size() - kBarCount + i]);
      // Silence still shows a tenth of the height, and no bar is shorter than it is wide, which
      // its fully rounded ends need.
      const float h = std::max(0.9F * wave_height * level + 0.1F * wave_height, b);
      layout.bars.push_back(PixelBox{layout.waveform_left + static_cast<float>(i) * step,
                                     layout.waveform_top + (wave_height - h) / 2.0F, b, h});
    }
  }

  const float right = m + layout.width;
  if (recording) {
    const float stop_left = right - (tokens.inset + 18.0F + 10.0F + 6.0F + tokens.stop_size) * s;
    layout.stop_visible = true;
    // The rectangle starts 6 DIPs left of the drawn button; paint_voice adds the same 6 back, so
    // the two must change together.
    layout.stop_rect = PixelBox{stop_left - 6.0F * s, m + 2.0F * s, 44.0F * s, 44.0F * s};
  }
  layout.close_visible = true;
  layout.close_rect = PixelBox{right - (tokens.inset + 18.0F) * s, m + 2.0F * s, 18.0F * s, 44.0F * s};
}

void lay_out_language(HudLayout& layout, const HudParameters& params) {
  const float s = layout.scale;
  const float a = layout.label_advance;
  layout.vertical_label = holds_traditional_mongolian(layout.label);
  if (layout.vertical_label) {
    // A name 115 DIPs long is shrunk by 92 / 115 = 0.8. An advance of 0 takes the other branch, so
    // it never becomes a divisor.
    layout.label_fit = a > 92.0F * s ? 92.0F * s / a : 1.0F;
    layout.label_width = 8.0F * s + layout.font_size * layout.label_fit;
    layout.height = 112.0F * s;
  } else {
    layout.label_width = a;
    layout.height = params.language.height * s;
  }
  layout.icon_width = (layout.mode == HudMode::Latin ? 19.0F : 15.0F) * s;
  const float group = layout.icon_width + 8.0F * s + layout.label_width;
  layout.width = std::max(group + 2.0F * params.language.inset * s, 72.0F * s);
  layout.radius = params.language.radius * s;
  layout.group_left = layout.margin + (layout.width - group) / 2.0F;
}

void lay_out_message(HudLayout& layout, FontStore& store) {
  const float s = layout.scale;
  const float f = layout.font_size;
  // The 392 limit and the 28 added to the width below cap the pill at 420 DIPs, unless a single
  // character is wider than the limit.
  layout.lines = hud_message_lines(layout.label, 392.0F * s, f, store);
  layout.line_height = 21.0F * s;
  float widest = 0.0F;
  for (const std::string& line : layout.lines) {
    widest = std::max(widest, text_advance(store, line, f, 0));
    if (const auto ink = measure_ink_extent(store, line, f, 0)) {
      // The tallest ink sets one height for all lines, so that scripts with tall marks do not
      // touch the next line.
      layout.line_height = std::max(layout.line_height, ink->bottom - ink->top + 4.0F * s);
    }
  }
  const auto count = static_cast<float>(layout.lines.size());
  layout.width = std::max(28.0F * s + widest, 96.0F * s);
  layout.height = std::max(22.0F * s + count * layout.line_height, 44.0F * s);
  layout.radius = 18.0F * s;
}

}  // namespace

HudMode shown_hud_mode(HudMode mode) {
  return static_cast<std::uint8_t>(mode) > static_cast<std::uint8_t>(HudMode::Finishing) ? HudMode::Message : mode;
}

float unit_clamped(float value) { return std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, 1.0F); }

HudLayout hud_layout(const HudView& view, const HudParameters& params, const UiTables& texts, FontStore& store) {
  HudLayout layout;
  layout.mode = shown_hud_mode(view.mode);
  const float s = static_cast<float>(view.dpi < 49 ? 48U : view.dpi) / 96.0F;
  layout.scale = s;
  layout.margin = std::ceil(6.0F * s);
  layout.font_size = params.typography.size * s;
  layout.weight = hud_text_is_bold(params) ? 2 : 0;
  const bool voice = layout.mode == HudMode::Recording || layout.mode == HudMode::Finishing;
  if (voice) {
    layout.label = ui_text(texts, layout.mode == HudMode::Recording ? "hud.recording" : "hud.finishing");
  } else {
    layout.label = view.text;
  }
  layout.label_advance = text_advance(store, layout.label, layout.font_size, layout.weight);

  if (voice) {
    lay_out_voice(layout, view, params);
  } else if (layout.mode == HudMode::Message) {
    lay_out_message(layout, store);
  } else {
    lay_out_language(layout, params);
  }
  // Rounded up so that a fractional pill and both margins still fit in whole pixels.
  layout.picture_width = saturating_side(std::ceil(2.0F * layout.margin + layout.width));
  layout.picture_height = saturating_side(std::ceil(2.0F * layout.margin + layout.height));
  return layout;
}

}  // namespace tavn
