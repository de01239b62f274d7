// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where every part of a HUD frame goes, worked out before anything is drawn, so that the painter
// and its tests read the same numbers. Lengths are pixels of the frame's picture.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/hud_painter.h"
#include "gfx/hud_parameters.h"
#include "gfx/tool_labels.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// The mode as drawn: values above Finishing are messages.
HudMode shown_hud_mode(HudMode mode);

// An alpha or a level kept to 0..1; not a number counts as 0.
float unit_clamped(float value);

struct HudLayout {
  HudMode mode = HudMode::Message;
  float scale = 1.0F;      // dpi ÷ 96, 48 dpi below 49
  float margin = 0.0F;     // around the pill, for its shadow; the pill starts at (margin, margin)
  float font_size = 0.0F;
  std::uint8_t weight = 0;  // of labels: 0 regular, 2 bold; messages are always regular
  std::string label;        // the catalog's "hud.recording" or "hud.finishing" in those modes, else the view's
  float label_advance = 0.0F;
  float width = 0.0F;  // the pill's
  float height = 0.0F;
  float radius = 0.0F;
  std::uint32_t picture_width = 0;  // ceil(2 × margin + width), saturated
  std::uint32_t picture_height = 0;

  // Language and latin.
  bool vertical_label = false;  // a Mongolian name, written top to bottom
  float label_fit = 1.0F;       // the vertical name's size factor, so that its length fits
  float label_width = 0.0F;     // across the pill
  float icon_width = 0.0F;
  float group_left = 0.0F;  // icon, gap and label centred together

  // Message.
  std::vector<std::string> lines;
  float line_height = 0.0F;

  // Recording and finishing.
  float waveform_left = 0.0F;
  float waveform_top = 0.0F;
  std::vector<PixelBox> bars;  // the waveform's seven, none with the still glyph
  bool stop_visible = false;
  PixelBox stop_rect;
  bool close_visible = false;
  PixelBox close_rect;
};

// texts: where the recording and finishing labels come from.
HudLayout hud_layout(const HudView& view, const HudParameters& params, const UiTables& texts, FontStore& store);

}  // namespace tavn
