#pragma once
// The batch OCR window's geometry: where each child control sits and where the painted regions of
// the window's surface lie, for a client size and scale. Computed afresh at every resize and DPI
// change; read by the painters.
#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/tool_labels.h"

namespace tavn {

struct BatchOcrWindow;

struct BatchOcrLayout {
  std::vector<std::pair<std::uint64_t, PixelBox>> controls;  // in the base table's order
  PixelBox title_rect;
  PixelBox list_rect;
  PixelBox pane_rect;
  PixelBox file_name_rect;
  PixelBox tab_strip_rect;
  PixelBox progress_rect;
  float header_line_y = 0.0F;
  float footer_line_y = 0.0F;
  float divider_x = 0.0F;
  friend bool operator==(const BatchOcrLayout&, const BatchOcrLayout&) = default;
};

// The rectangle of a control in the layout, or none.
const PixelBox* layout_control(const BatchOcrLayout& layout, std::uint64_t id);

// The base rectangles: W × H client pixels at scale s; start_width 0 when the start button is not
// shown; message and rows: a message line is shown, the job has rows.
BatchOcrLayout batch_ocr_base_layout(float width, float height, float s, float start_width, bool message, bool rows);

// Lays the window out for its client rectangle and moves its children there; nothing when the
// client rectangle cannot be read.
void layout_batch_ocr_window(BatchOcrWindow& window);

}  // namespace tavn
