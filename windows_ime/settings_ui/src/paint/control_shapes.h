// SPDX-License-Identifier: Apache-2.0
#pragma once
// The controls of the settings window as shapes: switches, check boxes, radios, buttons, tab
// pills, select boxes, key chips, the info mark, chevrons, text wells, vertical Mongolian text,
// the app-theme and backdrop cards, and the chrome above a page's rows. Device pixels; text sizes
// in DIP where a parameter says so, scaled here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"

namespace tavn::settings_paint {

using settings_layout::Rect;

// The figures the painters below draw with, exposed beside them so that what is drawn can be
// read back.

// A three-point stroke: check marks and chevrons.
struct MarkStroke {
  std::array<Point, 3> points{};
  float width = 0.0F;
};

// A disc filled as a rounded box whose radius is half its side.
struct Disc {
  Rect box;
  Color colour;
};

// One text as a control places it: the text as drawn (shortened where the control ellipsizes),
// its start and baseline, size and weight; or, for Mongolian, the box draw_vertical_text fills.
struct TextPlacement {
  std::string text{};
  float x = 0.0F;
  float baseline = 0.0F;
  float size = 0.0F;
  std::uint8_t weight = 0;
  std::optional<Rect> vertical{};
};

Rect check_badge_disc(float x, float y, float scale);
MarkStroke check_badge_mark(float x, float y, float scale);
MarkStroke chevron_stroke(float cx, float cy, bool vertical, bool mirrored, float scale);
MarkStroke checkbox_check_mark(const Rect& box, float scale);
MarkStroke radio_check_mark(const Rect& box, float scale);

struct ToggleSwitchGeometry {
  Rect track;
  float track_radius = 0.0F;
  // Back to front: the outer shadow, the inner shadow, the white knob.
  std::array<Disc, 3> discs{};
};
ToggleSwitchGeometry toggle_switch_geometry(const Rect& box, bool on, bool rtl);

TextPlacement button_label(FontStore& fonts, const Rect& box, std::string_view label, bool primary,
                           float text_size_dip, float scale);
TextPlacement tab_pill_label(FontStore& fonts, const Rect& box, std::string_view label, bool selected, float scale);

struct SelectBoxGeometry {
  Point chevron_centre;
  MarkStroke up;
  MarkStroke down;  // same width as up: both are one path
  float text_size = 0.0F;
  float end_inset = 0.0F;  // from the box's end edge to the value's end
};
SelectBoxGeometry select_box_geometry(const Rect& box, float scale, bool rtl);
// Where a value of that width starts: end-aligned before the chevrons.
float select_box_value_x(const Rect& box, const SelectBoxGeometry& geometry, float value_width, bool rtl);
TextPlacement select_box_value(FontStore& fonts, const Rect& box, std::string_view value, float scale, bool rtl);

TextPlacement value_text_placement(FontStore& fonts, const Rect& box, std::string_view text, float text_size_dip,
                                   bool top_aligned, bool rtl, float scale);

// The key chips for names of those measured widths.
std::vector<Rect> segmented_chip_rects(const std::vector<float>& name_widths, const Rect& box, bool rtl, float scale);

// The scroll thumb, none when the content fits the body.
std::optional<Rect> scroll_thumb_rect(const settings_layout::PageLayout& layout, float scale);

// Round caps and joins.
void stroke_path_round(Pixmap& target, const Path& path, const Color& colour, float width);
// Closes the path first; a path that cannot be finished draws nothing.
void fill_path_solid(Pixmap& target, PathBuilder&& path, const Color& colour);

// A disc with a check mark whose bounding square ends at the corner (x, y).
void draw_check_badge(Pixmap& target, float x, float y, float scale, const Color& disc, const Color& mark);
// Down when vertical, else toward the line's end (mirrored: right to left).
void draw_chevron(Pixmap& target, float cx, float cy, bool vertical, bool mirrored, const Color& colour, float scale);
// The info mark of a row's tip.
void draw_shape(Pixmap& target, const Rect& box, const Color& colour, float scale);
void draw_checkbox(Pixmap& target, const Rect& box, bool checked, float scale, const ToolWindowColors& palette);
void draw_radio(Pixmap& target, const Rect& box, bool selected, float scale, const ToolWindowColors& palette);
void draw_toggle_switch(Pixmap& target, const Rect& box, bool on, bool rtl, const ToolWindowColors& palette);
// Answers the colour its label is drawn in.
Color draw_button_body(Pixmap& target, const Rect& box, bool primary, bool enabled, float scale,
                       const ToolWindowColors& palette);
void draw_button(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view label, bool primary, bool enabled,
                 float text_size_dip, float scale, const ToolWindowColors& palette);
void draw_tab_pill(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view label, bool selected,
                   bool enabled, float scale, const ToolWindowColors& palette);
void draw_select_box(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view value, bool enabled,
                     float scale, bool rtl, const ToolWindowColors& palette);
// A field's placeholder or value, secondary, ellipsized to the box.
void draw_value_text(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view text, float text_size_dip,
                     bool top_aligned, bool rtl, float scale, const ToolWindowColors& palette);
// Key chips at the box's end edge; emphasis 1 for an active row, 0.45 for a dimmed one.
void draw_segmented_control(Pixmap& target, FontStore& fonts, const std::vector<std::string>& keys, const Rect& box,
                            bool rtl, float emphasis, float scale, const ToolWindowColors& palette);
// A framed text block, or the placeholder when the block is empty.
void paint_text_block_box(Pixmap& target, FontStore& fonts, const Rect& box,
                          const settings_layout::TextBlockLayout& block, std::string_view placeholder, float scale,
                          const ToolWindowColors& palette);
// The picture turned a quarter turn clockwise, its own top-left corner landing at (right, top):
// its point (u, v) goes to (right − v, top + u). Nearest sampling, so glyphs stay sharp.
void draw_turned_clockwise(Pixmap& target, const Pixmap& picture, float right, float top);
// Drawn offscreen and turned a quarter turn clockwise into the box; size in pixels.
void draw_vertical_text(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view text, float size,
                        const Color& colour);
// app_theme: 0 minimal, 1 paper, 2 indigo, 3 pine.
void draw_app_theme_card(Pixmap& target, FontStore& fonts, const Rect& box, std::uint8_t app_theme,
                         std::string_view label, bool selected, float scale, const ToolWindowColors& palette);
void draw_backdrop_card(Pixmap& target, FontStore& fonts, const Rect& box, std::uint8_t backdrop,
                        std::string_view label, bool selected, float scale, const ToolWindowColors& palette);
// The band above the rows with the page title, an open sheet's band and close button, and the
// scroll bar.
void paint_page_chrome(Pixmap& target, FontStore& fonts, const settings_layout::PageLayout& layout, float scale,
                       const ToolWindowColors& palette);

}  // namespace tavn::settings_paint
