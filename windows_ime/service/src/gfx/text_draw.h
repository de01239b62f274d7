// SPDX-License-Identifier: Apache-2.0
#pragma once
// Single lines of mixed-script text drawn on a baseline, their ink measured for centring in a box,
// and the soft-shadowed cards they sit on: what the status bar, menus, tooltips and tool panes share.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/bidi_lines.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/text_shaping.h"
#include "language/language.h"

namespace tavn {

// Relative to the baseline, y downward: top is negative for ink above it.
struct InkExtent {
  float top = 0.0F;
  float bottom = 0.0F;
  friend bool operator==(const InkExtent&, const InkExtent&) = default;
};

// One run of one script with its language's chain; answers its width.
float draw_text_run(Pixmap& target, FontStore& store, Language language, std::string_view text, float x,
                    float baseline, float size, const Color& colour, bool rtl, std::uint8_t weight);

// A mixed-script line shaped once, so that one paint measures, inks and draws it without shaping
// it again: its bidirectional runs in visual order, each with its glyphs.
struct ShapedLineRun {
  ShapedText shaped;
  const FontFace* bold_face = nullptr;  // the Chinese bold face of weight 2, drawn without a stroke
};
struct ShapedLine {
  std::vector<ShapedLineRun> runs;
  float size = 0.0F;
  float width = 0.0F;  // text_advance of the text
  std::uint8_t weight = 0;
};

ShapedLine shape_text_line(FontStore& store, std::string_view text, float size, BaseDirection base,
                           std::uint8_t weight);
void draw_shaped_line(Pixmap& target, const ShapedLine& line, float x, float baseline, const Color& colour);
std::optional<InkExtent> shaped_line_ink_extent(const ShapedLine& line);

// A whole mixed-script line, its bidirectional runs drawn in visual order from x.
void draw_text_line(Pixmap& target, FontStore& store, std::string_view text, float x, float baseline, float size,
                    const Color& colour, BaseDirection base, std::uint8_t weight);

// Nothing when no glyph has an outline (spaces only, an empty text, no fonts).
std::optional<InkExtent> measure_run_ink_extent(FontStore& store, Language language, std::string_view text,
                                                float size, bool rtl, std::uint8_t weight);
std::optional<InkExtent> measure_ink_extent(FontStore& store, std::string_view text, float size, std::uint8_t weight);

// A rounded card with a three-layer shadow that grows downward and a one-pixel border; s is the
// shadow unit and dark tells a dark palette.
void paint_shadow_card(Pixmap& target, float x, float y, float width, float height, float radius, const Color& fill,
                       const Color& border, bool dark, float s);

}  // namespace tavn
