// SPDX-License-Identifier: Apache-2.0
// layout_row: the rows with a layout of their own first, then the general row.
#include "layout/row_layout.h"

#include "layout/row_layout_parts.h"

namespace tavn::settings_layout {

namespace kinds = settings_model::row_kind;

// Lays out one page row by trying the special layouts in turn and falling back to the general one.
// Each layout receives the same RowFrame and answers a y for layout_row to pass on.
// append_row_entries pushes one entry onto each of five parallel lists, empty ones included, so
// that one index finds the same row in all of them.
void append_row_entries(PageLayout& layout, RowEntries entries) {
  layout.tip_icons.push_back(entries.tip_icon);
  layout.row_labels.push_back(std::move(entries.labels));
  layout.row_rects.push_back(entries.rect);
  layout.row_blocks.push_back(std::move(entries.block));
  layout.row_details.push_back(std::move(entries.details));
}

float layout_row(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row, float y,
                 float box_x, float box_width, float inner_x, float inner_width, float scale, FontStore& fonts) {
  const RowFrame frame{row_index, y, box_x, box_width, inner_x, inner_width, scale};
  // The sign-in test needs both the id and the kind, so a TextField with any other id goes on to
  // the tests below.
  if (is_sign_in_row(row)) return layout_sign_in_row(layout, row, frame, fonts);
  if (is_tile_picker(row)) return layout_tile_picker(layout, row, frame, fonts);
  if (const auto* list = std::get_if<kinds::RadioList>(&row.kind)) {
    return layout_radio_list(layout, *list, frame, fonts);
  }
  if (std::holds_alternative<kinds::KeyboardPreview>(row.kind)) return layout_keyboard_preview(layout, frame);
  if (std::holds_alternative<kinds::CandidatePreview>(row.kind)) return layout_candidate_preview(layout, frame);
  if (std::holds_alternative<kinds::TryOut>(row.kind)) return layout_try_out(layout, row, frame, fonts);
  return layout_general_row(layout, row, frame, fonts);
}

}  // namespace tavn::settings_layout
