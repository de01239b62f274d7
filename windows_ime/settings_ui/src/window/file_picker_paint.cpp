// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_paint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"
#include "window/confirm_dialog_paint.h"
#include "window/file_picker_layout.h"
#include "window/frame_overlays.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

// The picker is painted back to front onto one frame, each fill covering what lies under it, so
// the order of the calls decides what stays visible. The layout is worked out here from the
// frame's size and the scale, and the small helpers draw inside the rectangles they are given.
// Titles, paths, names and labels are shortened to their room before they are drawn. The picker
// itself is only read.
constexpr std::uint8_t kBold = 2;

// Takes the margin off all four sides and stops at zero: a 30 by 10 box inset by 6 becomes 18 by
// 0, not 18 by -2.
Rect inset(const Rect& r, float by) {
  return {r.x + by, r.y + by, std::fmax(r.width - 2.0F * by, 0.0F), std::fmax(r.height - 2.0F * by, 0.0F)};
}

void paint_button(Pixmap& frame, FontStore& fonts, const Rect& box, std::string_view label, bool accent, bool pressed,
                  float label_size, float scale, const ToolWindowColors& colours) {
  const float radius = px(6, scale);
  if (accent) {
    settings_paint::fill_rounded_rect(frame, box, radius, settings_paint::accent(colours));
  } else {
    // The outline is made of two fills: the whole box in the border colour, then the face one
    // pixel smaller on each side, leaving a one-pixel ring.
    settings_paint::fill_rounded_rect(frame, box, radius, settings_paint::border(colours));
    // The inner radius is one pixel less so that the ring keeps its width round the corners; the
    // lower limit stops a very small scale from making it negative.
    settings_paint::fill_rounded_rect(frame, inset(box, 1.0F), std::fmax(radius - 1.0F, 0.0F),
                                      pressed ? settings_paint::track(colours) : settings_paint::card(colours));
  }
  const std::string shown = settings_layout::ellipsize_text(fonts, label, box.width - 2.0F * px(8, scale), label_size, 0);
  const Color& ink = accent ? settings_paint::on_accent(colours) : settings_paint::text(colours);
  // Measures the shortened text, not the full label, since a cut label would otherwise sit off
  // centre. The start is rounded to a whole pixel: a box at 100, 90 wide, with 41 of text gives
  // 124.5, drawn at 125.
  const float width = settings_layout::text_width(fonts, shown, label_size, 0);
  settings_paint::draw_text_centred_on(frame, fonts, shown, std::round(box.x + (box.width - width) / 2.0F),
                                       box.y + box.height / 2.0F, label_size, ink);
}

// A folder: a tab over a body; a file: a page outline.
void paint_entry_mark(Pixmap& frame, const Rect& mark, bool folder, float scale, const ToolWindowColors& colours) {
  if (folder) {
    // Tab and body share one tone, so where they overlap they read as a single shape.
    const Color tone = settings_paint::mix(settings_paint::accent(colours), settings_paint::card(colours), 0.35F);
    settings_paint::fill_rounded_rect(frame, {mark.x, mark.y, mark.width * 0.45F, mark.height * 0.4F}, px(1.5F, scale),
                                      tone);
    // The body starts at 20% of the height and the tab ends at 40%, so the body covers the tab's
    // lower corners. In a mark 20 high, the tab spans 0 to 8 and the body 4 to 20.
    settings_paint::fill_rounded_rect(frame, {mark.x, mark.y + mark.height * 0.2F, mark.width, mark.height * 0.8F},
                                      px(2, scale), tone);
    return;
  }
  // The page is narrower than the mark, with 15% left free on either side, which keeps it centred
  // in the same column as the folders.
  const Rect page{mark.x + mark.width * 0.15F, mark.y, mark.width * 0.7F, mark.height};
  settings_paint::stroke_rounded_rect(frame, page, px(2, scale), px(1.2F, scale), settings_paint::secondary_text(colours));
}

void paint_check(Pixmap& frame, const Rect& box, bool on, float scale, const ToolWindowColors& colours) {
  const float radius = px(3, scale);
  if (on) {
    settings_paint::fill_rounded_rect(frame, box, radius, settings_paint::accent(colours));
    // The check is a smaller square in the contrasting colour: a 16-pixel box with an inset of 4
    // shows an 8-pixel square.
    settings_paint::fill_rounded_rect(frame, inset(box, px(4, scale)), px(1, scale), settings_paint::on_accent(colours));
  } else {
    settings_paint::stroke_rounded_rect(frame, box, radius, px(1.2F, scale), settings_paint::field_edge(colours));
  }
}

void paint_entries(Pixmap& frame, FontStore& fonts, const FilePicker& picker, const FilePickerLayout& layout,
                   float scale, const ToolWindowColors& colours) {
  const Rect& list = layout.list;
  settings_paint::stroke_rounded_rect(frame, list, px(6, scale), px(1, scale), settings_paint::divider(colours));
  const float size = px(13, scale);
  const float mark = px(16, scale);
  const float pad = px(10, scale);
  for (std::size_t row = 0; row < layout.visible_rows; ++row) {
    const std::size_t index = picker.first_shown + row;
    // Stops at the last entry when the list has more rows than there are entries left from
    // first_shown.
    if (index >= picker.entries.size()) break;
    const FolderEntry& entry = picker.entries[index];
    const Rect line = picker_row_rect(layout, row, scale);
    if (picker.selected == index) {
      // Drawn before the row's marks and text, which would otherwise be covered by the tint.
      settings_paint::fill_rounded_rect(frame, inset(line, px(2, scale)), px(5, scale),
                                        settings_paint::soft_accent_tint(colours));
    }
    float x = line.x + pad;
    const float middle = line.y + line.height / 2.0F;
    if (picker.request.multiple) {
      const bool on = index < picker.toggled.size() && picker.toggled[index];
      if (!entry.folder) paint_check(frame, {x, middle - mark / 2.0F, mark, mark}, on, scale, colours);
      // Folders move on by the same amount although they get no box, so the marks and names of
      // folders and files stay in line.
      x += mark + pad;
    }
    paint_entry_mark(frame, {x, middle - mark / 2.0F, mark, mark * 0.85F}, entry.folder, scale, colours);
    x += mark + pad;
    // The name gets what is left between x and the right padding. With a row from 0 to 400,
    // padding 10 and marks of 16, a multiple choice puts x at 10 + 26 + 26 = 62 and leaves 328.
    const std::string shown = settings_layout::ellipsize_text(fonts, entry.name, line.right() - pad - x, size, 0);
    settings_paint::draw_text_at(frame, fonts, shown, x, settings_paint::centred_baseline(fonts, shown, size, middle),
                                 size, settings_paint::text(colours));
  }
}

}  // namespace

void paint_file_picker(Pixmap& frame, const FilePicker& picker, const UiTables& tables,
                       const settings_layout::PageLayout& page_layout, std::uint32_t caption_state, float scale,
                       const ToolWindowColors& colours, FontStore& fonts) {
  // Pointer positions match what is drawn here only if the pointer functions are given a layout
  // made for the same size and scale.
  const FilePickerLayout layout =
      file_picker_layout(static_cast<float>(frame.width()), static_cast<float>(frame.height()), scale);
  // Must come before the card, or the card would be dimmed with the page.
  dim_under_dialog(frame, settings_paint::is_dark(colours));
  paint_dialog_card(frame, layout.card, scale, colours);

  const float inner = layout.path_field.width;
  // Measured at the same size and weight as it is drawn with; measuring in the regular weight
  // could let a bold title run past the path field's width.
  const std::string title = settings_layout::ellipsize_text(fonts, picker.request.title, inner, layout.title_size, kBold);
  settings_paint::draw_text_at(frame, fonts, title, layout.title_x, layout.title_baseline, layout.title_size,
                               settings_paint::text(colours), kBold);

  // The path field's own window sits over this in a live window; the command that renders a page
  // has none, and draws the same text here.
  const Rect& field = layout.path_field;
  settings_paint::fill_rounded_rect(frame, field, px(6, scale), settings_paint::field_edge(colours));
  settings_paint::fill_rounded_rect(frame, inset(field, 1.0F), px(5, scale), settings_paint::field(colours));
  const float text_size = px(13, scale);
  // The 16 taken off is the 8 of padding on each side; the text then starts at the left one.
  const std::string path = settings_layout::ellipsize_text(fonts, picker.path_text, field.width - px(16, scale), text_size, 0);
  settings_paint::draw_text_at(frame, fonts, path, field.x + px(8, scale),
                               settings_paint::centred_baseline(fonts, path, text_size, field.y + field.height / 2.0F),
                               text_size, settings_paint::text(colours));

  paint_entries(frame, fonts, picker, layout, scale, colours);

  const auto label = [&](PickerButton button) { return ui_text(tables, picker_button_text_key(picker, button)); };
  paint_button(frame, fonts, layout.up_button, label(PickerButton::up), false, picker.pressed == PickerButton::up,
               layout.label_size, scale, colours);
  paint_button(frame, fonts, layout.cancel_button, label(PickerButton::cancel), false,
               picker.pressed == PickerButton::cancel, layout.label_size, scale, colours);
  paint_button(frame, fonts, layout.accept_button, label(PickerButton::accept), true,
               picker.pressed == PickerButton::accept, layout.label_size, scale, colours);

  paint_caption_buttons(frame, page_layout, caption_state, scale, colours);
}

}  // namespace tavn::settings_window
