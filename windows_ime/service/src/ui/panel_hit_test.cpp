// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_hit_test.h"

namespace tavn {

bool panel_rect_contains(const PanelRect& rect, float x, float y) {
  return rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
}

PanelTarget panel_hit_test(const ToolPanelLayout& layout, float x, float y) {
  for (const PanelRowAction& action : layout.row_actions) {
    if (panel_rect_contains(action.rect, x, y)) return PanelTarget{PanelTargetKind::RowButton, action.kind, action.row};
  }
  for (const PanelHit& hit : layout.hits) {
    if (panel_rect_contains(hit.rect, x, y)) return PanelTarget{PanelTargetKind::Button, hit.kind, 0};
  }
  const RectHit row = hit_test_rects(layout.item_rects, x, y);
  if (row.found) return PanelTarget{PanelTargetKind::Row, 0, row.index};
  return PanelTarget{};
}

std::optional<PanelRow> snapshot_panel_row(const UiState& state, std::uint64_t row) {
  const PanelState& panel = state.panel;
  if (panel.kind == PanelKind::Clipboard && row < panel.clip_rows.size()) return PanelRow{panel.clip_rows[row]};
  if (panel.kind == PanelKind::Phrases && row < panel.phrase_rows.size()) return PanelRow{panel.phrase_rows[row]};
  return std::nullopt;
}

std::uint8_t hit_test_kinds(std::span<const PanelHit> hits, float x, float y) {
  for (const PanelHit& hit : hits) {
    if (panel_rect_contains(hit.rect, x, y)) return hit.kind;
  }
  return kNoPanelButton;
}

RectHit hit_test_rects(std::span<const PanelRect> rects, float x, float y) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (panel_rect_contains(rects[i], x, y)) return RectHit{true, i};
  }
  return RectHit{false, rects.size()};
}

}  // namespace tavn
