// SPDX-License-Identifier: Apache-2.0
#include "window/field_texts.h"

#include <cstring>

#include "paint/control_shapes.h"
#include "paint/shape_parts.h"
#include "platform/window_system/frame_png.h"
#include "window/activation.h"
#include "window/frame_bytes.h"
#include "window/render_frame.h"
#include "window/text_field_windows.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

// Adds the texts of the field rows to a picture of the window and writes that picture as a PNG.
// Drawing walks the layout's field hits, looks up each one's row and places its text value in the
// hit's rectangle. The writer renders and copies the frame while it holds the state, then converts
// and saves the copy after letting the state go.
void draw_field_texts(SettingsWindowState& state, Pixmap& frame) {
  // The window hides its fields under an open picker or question.
  if (state.file_picker || state.confirm_dialog) return;
  for (const settings_layout::HitItem& item : state.layout.items) {
    if (item.kind != settings_layout::HitKind::FieldHit) continue;
    const settings_model::PageRow* row = current_page_row(state, item.row);
    if (row == nullptr) continue;
    const settings_model::RowValue value = window_row_value(state, row->id);
    const std::string* text = value.as_text();
    // Skipping an empty value leaves the hint in the frame visible.
    if (text == nullptr || text->empty()) continue;
    const settings_paint::TextPlacement placed =
        settings_paint::value_text_placement(state.text_system, item.rect, *text, 13.0F,
                                             is_multiline_row(*row), state.layout.rtl, state.scale);
    settings_paint::draw_placed(frame, state.text_system, placed, state.palette.text);
  }
}

std::expected<void, std::string> write_frame_with_field_texts(const std::filesystem::path& path) {
  std::optional<Pixmap> picture;
  {
    StateBorrow state = window_state_cell().borrow("write_frame_with_field_texts");
    if (state && render_frame(*state.get()) && state->frame_pixmap) {
      // A copy, so that the texts drawn next stay out of the state's own frame.
      picture = *state->frame_pixmap;
      draw_field_texts(*state.get(), *picture);
    }
  }
  // Still empty when there was no state, rendering failed or no pixmap was there.
  if (!picture) return std::unexpected(path.string() + ": the window has no frame");
  const FrameImage frame = frame_image_from(*picture);
  WindowImage image{frame.width, frame.height, std::vector<std::uint32_t>(std::size_t{frame.width} * frame.height)};
  // The size comes from the words, so frame.bytes must hold at least four bytes per pixel: 2 by 3
  // pixels make 6 words, or 24 bytes.
  std::memcpy(image.words.data(), frame.bytes.data(), image.words.size() * sizeof(std::uint32_t));
  return write_window_image_png(image, path.string());
}

}  // namespace tavn::settings_window
