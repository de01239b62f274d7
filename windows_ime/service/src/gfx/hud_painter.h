// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD: the small floating pill near the caret that shows voice input (recording, then
// finishing), a short message, or the input language after a change. One call paints one frame
// and answers where its buttons are; the HUD window owns the timing and the animation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/hud_parameters.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_labels.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// Any value above Finishing shows as a message.
enum class HudMode : std::uint8_t { Language = 0, Latin = 1, Message = 2, Recording = 3, Finishing = 4 };

struct HudView {
  std::string text;           // the label of the language, latin and message modes
  std::vector<float> levels;  // recent microphone levels, nominally 0..1; the last seven are drawn
  std::uint32_t dpi = 96;
  Color surface;      // the pill's fill; its alpha is the material's
  Color text_colour;  // labels, the border's hue and the close cross
  Color accent;       // waveform, dots, microphone, stop button, language icons
  Color on_accent;    // the square inside the stop button
  bool dark = false;  // picks the shadow's strength
  HudMode mode = HudMode::Message;
  bool still_glyph = false;  // client-area animations are off: a still microphone stands for the waveform
  bool stop_hovered = false;
  bool close_hovered = false;
};

// The pill in the tool windows' colours: surface, text, accent, accent text and their dark flag.
void set_hud_colors(HudView& view, const ToolWindowColors& colors);

struct HudFrame {
  std::optional<Pixmap> pixmap;  // none when the picture's size is unusable
  bool stop_visible = false;
  PixelBox stop_rect;  // hit rectangles in pixels of the picture, meaningful while visible
  bool close_visible = false;
  PixelBox close_rect;
};

// With the shared HUD record and the texts of the current interface language.
HudFrame paint_hud(const HudView& view, FontStore& store);
HudFrame paint_hud(const HudView& view, FontStore& store, const HudParameters& params, const UiTables& texts);

// One line of HUD text in a box: centred vertically by its ink (by 0.8 × size above and 0.2 ×
// size below the baseline when it has none), from the box's left, or its right when the text's
// first paragraph reads right to left; pen and baseline on whole pixels. weight: 0 regular, 2 bold.
void draw_hud_text(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                   const Color& colour, std::uint8_t weight);

}  // namespace tavn
