// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's geometry: where each child control sits and where the painted regions of
// the window's surface lie, for a client size and scale. Computed afresh at every resize and DPI
// change; read by the painters.
#include <cstddef>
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

// Where a control is moved for its rectangle: x and y rounded to whole pixels, the sides rounded
// and raised to at least 1, each saturated to the 32-bit range.
struct ControlPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;
  friend bool operator==(const ControlPlacement&, const ControlPlacement&) = default;
};
ControlPlacement control_placement(const PixelBox& rect);

// The page list's row pitch in DIPs.
inline constexpr float kBatchRowPitchDips = 42.0F;

// How far the page list scrolls: rows × 42s − list height, never below 0.
float max_list_scroll(std::size_t rows, float list_height, float s);
// The page list's scroll offset kept within [0, max_list_scroll].
float clamped_list_scroll(float scroll, std::size_t rows, float list_height, float s);

// Lays the window out for its client rectangle and moves its children there; nothing when the
// client rectangle cannot be read.
void layout_batch_ocr_window(BatchOcrWindow& window);

}  // namespace tavn
