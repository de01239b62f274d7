#pragma once
// The controls of the settings window as shapes: switches, check boxes, radios, buttons, tab
// pills, select boxes, key chips, the info mark, chevrons, text wells, vertical Mongolian text,
// the app-theme and backdrop cards, and the chrome above a page's rows. Device pixels; text sizes
// in DIP where a parameter says so, scaled here.
#include <cstdint>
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
