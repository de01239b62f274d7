// SPDX-License-Identifier: Apache-2.0
#include "window/render_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layout/dip.h"
#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/settings_window_painter.h"
#include "platform/window_system/window_focus.h"
#include "text_catalog/ui_strings.h"
#include "window/confirm_dialog_paint.h"
#include "window/file_picker_paint.h"
#include "window/focus_outlines.h"
#include "window/frame_overlays.h"
#include "window/page_navigation.h"
#include "window/toast.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

// Counts paintings of a page or a sheet panel, separately for each thread. The first frame of a
// sheet adds 2, one for the page beneath and one for the panel; the next frames of the same size
// add 1.
thread_local std::uint64_t page_paints = 0;

// Pages, values and layout are passed apart from the state because the page beneath a sheet is
// painted from the sheet's saved ones, not from the current.
void paint_page(Pixmap& target, const settings_model::PageModel& pages, std::size_t page,
                std::span<const settings_model::RowValue> values, const settings_layout::PageLayout& layout,
                SettingsWindowState& state) {
  ++page_paints;
  settings_paint::paint_settings_window(target, pages, page, values, layout, state.scale, state.palette,
                                        state.text_system, state.translation_image);
}

// Guards the word-for-word copy in paint_sheet_frame, which needs pictures of equal width and
// height.
bool has_size(const Pixmap& pixmap, const Pixmap& like) {
  return pixmap.width() == like.width() && pixmap.height() == like.height();
}

// The page beneath the sheet as it was when the sheet opened, darkened as every frame of the sheet
// shows it, painted once per sheet and size.
const Pixmap* sheet_background(SettingsWindowState& state, const Pixmap& frame) {
  // The caller must have checked that a sheet is open; the optional is not tested here.
  OpenSheet& sheet = *state.active_sheet;
  // A kept picture of another size (the window was resized) is painted anew, never copied short.
  if (sheet.background && has_size(*sheet.background, frame)) return &*sheet.background;
  // The outdated picture is freed before its successor is created, so the two never take memory
  // together. When creation fails nothing is kept, and the next frame tries again.
  sheet.background.reset();
  auto picture = Pixmap::create(frame.width(), frame.height());
  if (!picture) return nullptr;
  // A local copy goes into the layout, so the sheet's saved position cannot be changed by
  // painting.
  float scroll = sheet.saved_scroll;
  settings_layout::PageLayout beneath = settings_layout::layout_frame(
      sheet.saved_pages, sheet.saved_page, static_cast<float>(frame.width()), static_cast<float>(frame.height()),
      scroll, state.scale, state.text_system, static_cast<std::uint8_t>(state.settings.backdrop), state.layout.rtl);
  settings_layout::clamp_translation_scroll(beneath, state.inner_scroll_offset);
  paint_page(*picture, sheet.saved_pages, sheet.saved_page, sheet.saved_values, beneath, state);
  // The darkening is baked into the kept picture, so it is applied once and cannot build up from
  // frame to frame.
  if (state.layout.sheet_rect) settings_paint::dim_under_sheet(*picture, state.palette);
  sheet.background = std::move(picture);
  return &*sheet.background;
}

void paint_sheet_frame(SettingsWindowState& state, Pixmap& frame, std::span<const settings_model::RowValue> values) {
  const Pixmap* background = sheet_background(state, frame);
  OpenSheet& open = *state.active_sheet;
  // Kept between frames and created again only when missing or of another size.
  if (!open.picture || !has_size(*open.picture, frame)) open.picture = Pixmap::create(frame.width(), frame.height());
  // Without either picture the frame is left as it was handed in; the overlays are still painted
  // on it by render_frame.
  if (background == nullptr || !open.picture) return;
  // Only the panel is shown of it, and the panel is painted whole every frame.
  ++page_paints;
  settings_paint::paint_sheet_window(*open.picture, state.page_models, state.current_page, values, state.layout,
                                     state.scale, state.palette, state.text_system);
  // Writes the whole frame, which also wipes the tip, toast and dialogs that the previous frame
  // drew over it. Both pictures have the frame's size, so the copy fits exactly.
  std::ranges::copy(background->words(), frame.words().begin());
  if (state.layout.sheet_rect) {
    settings_paint::paint_sheet_box(frame, *open.picture, *state.layout.sheet_rect, state.scale, state.palette);
  }
}

// The row whose tip is shown, by keyboard focus or by the pointer; else a focused tip entry's.
std::optional<std::uint64_t> highlighted_tip_row(const SettingsWindowState& state, const FrameFocus& focus) {
  // A shown tip takes precedence over the focus, so that at most one icon is highlighted.
  if (state.shown_tip.mode == TipMode::none) return focus.focused_tip_row;
  return state.shown_tip.row;
}

void paint_tip_halo(SettingsWindowState& state, Pixmap& frame, const FrameFocus& focus) {
  const auto row = highlighted_tip_row(state, focus);
  const auto& tips = state.layout.tip_icons;
  // The row number may not fit the present layout, so it is checked against the list; a row
  // without a tip has an empty entry there.
  if (!row || *row >= tips.size() || !tips[*row]) return;
  const Rect& icon = *tips[*row];
  const float cx = icon.x + icon.width / 2.0F;
  const float cy = icon.y + icon.height / 2.0F;
  const Rect& viewport = state.layout.body_rect;
  // An icon whose centre is scrolled out of the body gets no halo, which would otherwise be drawn
  // over the parts around the body.
  if (!(cx >= viewport.x && cx <= viewport.right() && cy >= viewport.y && cy <= viewport.bottom())) return;
  // At scale 1 the disc is 15 wide, at scale 2 it is 30. The corner radius is half the side, which
  // turns the rounded square into a circle.
  const float radius = 7.5F * state.scale;
  settings_paint::fill_rounded_rect(frame, {cx - radius, cy - radius, 2.0F * radius, 2.0F * radius}, radius,
                                    settings_paint::card(state.palette));
  // The disc has covered the icon, so it is drawn again on top in the secondary text colour.
  settings_paint::draw_shape(frame, icon, settings_paint::secondary_text(state.palette), state.scale);
}

// The row of the current page whose shortcut is being recorded, when that page shows it.
std::optional<std::uint64_t> recording_row_on_page(const SettingsWindowState& state) {
  // The page number is checked before it is used as an index. The recording is remembered by row
  // id, so it is found again even when rows have moved, and skipped on a page without that row.
  if (!state.recording_row || state.current_page >= state.page_models.size()) return std::nullopt;
  const auto& rows = state.page_models[state.current_page].rows;
  const auto shown = std::ranges::find_if(
      rows, [&](const settings_model::PageRow& row) { return row.id == *state.recording_row; });
  if (shown == rows.end()) return std::nullopt;
  return static_cast<std::uint64_t>(shown - rows.begin());
}

void paint_recording_row(SettingsWindowState& state, Pixmap& frame) {
  const auto row = recording_row_on_page(state);
  if (!row) return;
  const std::string text = localized_text(state_ui_tables(state), "item.key.recording");
  paint_recording_badge(frame, state.text_system, state.layout, *row, text, state.scale, state.palette);
}

}  // namespace

// Goes from the phrase's id to its place in the phrase list, from there to the row showing that
// place, and then to the row's rectangle. A missing link on the way means no bar, so a phrase
// removed during the drag does no harm.
std::optional<Rect> phrase_drop_bar(const SettingsWindowState& state) {
  if (!state.phrase_drag || !state.phrase_drag->target || state.current_page >= state.page_models.size()) {
    return std::nullopt;
  }
  const auto& phrases = state.page_data.phrases;
  const auto phrase = std::ranges::find(phrases, state.phrase_drag->target->phrase_id, &settings_model::PhraseItem::id);
  if (phrase == phrases.end()) return std::nullopt;
  const auto phrase_index = static_cast<std::uint64_t>(phrase - phrases.begin());
  const auto& rows = state.page_models[state.current_page].rows;
  const auto shown = std::ranges::find_if(rows, [&](const settings_model::PageRow& row) {
    // The reorder index counts only for rows that can be reordered; without the first test another
    // row could match by its number.
    return row.reorder.has_value() && row.reorder_index == phrase_index;
  });
  const auto index = static_cast<std::size_t>(shown - rows.begin());
  // A row that was not found gives an index equal to the number of rows; the second test also
  // covers a layout with fewer rectangles than rows.
  if (shown == rows.end() || index >= state.layout.row_rects.size()) return std::nullopt;
  const Rect& row = state.layout.row_rects[index];
  const float height = px(2, state.scale);
  // The bar stays inside the target row. For a row from 200 to 240 and a bar 2 high, a drop after
  // it puts the top at 238, a drop before it at 200.
  const float top = state.phrase_drag->target->after ? row.bottom() - height : row.y;
  const Rect& viewport = state.layout.body_rect;
  if (top < viewport.y || top >= viewport.bottom()) return std::nullopt;
  return Rect{row.x, top, row.width, height};
}

// Paints from back to front, so the order of the calls is the stacking: page or sheet, tip halo,
// recording badge, caption buttons, focus outlines, toast, file picker and last the confirmation.
// Moving a call changes what covers what.
std::optional<FrameImage> render_frame(SettingsWindowState& state) {
  // A minimised window has an empty client area, for which there is nothing to paint.
  if (state.client_width == 0 || state.client_height == 0) return std::nullopt;
  const std::optional<Rect> drop_bar = phrase_drop_bar(state);
  const std::vector<settings_model::RowValue> values = current_row_values(state);
  // The system reports the focus of the calling thread, so this has to run on the thread that owns
  // the window.
  const FrameFocus focus = frame_focus(state, get_focus());
  Pixmap* frame = frame_pixmap_for(state.frame_pixmap, state.client_width, state.client_height);
  if (frame == nullptr) return std::nullopt;

  if (state.active_sheet) {
    paint_sheet_frame(state, *frame, values);
  } else {
    paint_page(*frame, state.page_models, state.current_page, values, state.layout, state);
    // Not drawn over a sheet, since the rows it marks lie beneath.
    if (drop_bar) {
      settings_paint::fill_rounded_rect(*frame, *drop_bar, drop_bar->height / 2.0F, settings_paint::accent(state.palette));
    }
  }
  // These overlays are painted in both cases, with positions from the current layout; in a sheet
  // frame that is the sheet's.
  paint_tip_halo(state, *frame, focus);
  paint_recording_row(state, *frame);
  paint_caption_buttons(*frame, state.layout, caption_state_word(state), state.scale, state.palette);
  paint_frame_focus(*frame, state, focus);
  paint_toast(*frame, state.text_system, state.toast_text, state.layout.body_rect, state.scale, state.layout.rtl,
              state.palette);
  if (state.file_picker) {
    paint_file_picker(*frame, *state.file_picker, state_ui_tables(state), state.layout, caption_state_word(state),
                      state.scale, state.palette, state.text_system);
  }
  if (state.confirm_dialog) {
    paint_confirm_dialog(*frame, *state.confirm_dialog, state.layout, caption_state_word(state), state.scale,
                         state.palette, state.text_system);
  }
  return frame_image_from(*frame);
}

// The borrow is a local that lasts until the image has been made, so the state cannot change
// halfway through a frame.
std::optional<FrameImage> render_frame() {
  StateBorrow state = window_state_cell().borrow("render_frame");
  if (!state) return std::nullopt;
  return render_frame(*state.get());
}

std::uint64_t page_paints_on_this_thread() { return page_paints; }

}  // namespace tavn::settings_window
