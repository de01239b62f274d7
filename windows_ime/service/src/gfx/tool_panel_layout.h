// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where everything clickable of a tool panel (phrases, clipboard) or the emoji panel lies in its
// painted picture, and how far its list and tab strip scroll: what the painters return beside the
// pixmap and the windows keep for hit testing.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavn {

// Pixels of the returned pixmap. A row or cell scrolled out of view has kHiddenPanelRect.
struct PanelRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const PanelRect&, const PanelRect&) = default;
};
inline constexpr PanelRect kHiddenPanelRect{-1.0F, -1.0F, 0.0F, 0.0F};

// Header buttons 0 to 2, footer buttons 3 to 5; the same numbers name the hit areas.
enum class PanelButtonKind : std::uint8_t {
  Close = 0,
  AddPhrase = 1,
  Manage = 2,
  Clear = 3,
  CancelClear = 4,
  ConfirmClear = 5,
};
inline constexpr std::uint8_t kNoPanelButton = 255;

struct PanelRowAction {
  std::uint64_t row = 0;
  std::uint8_t kind = 0;  // a RowActionKind
  PanelRect rect;
  friend bool operator==(const PanelRowAction&, const PanelRowAction&) = default;
};

struct PanelHit {
  std::uint8_t kind = 0;  // a PanelButtonKind
  PanelRect rect;
  friend bool operator==(const PanelHit&, const PanelHit&) = default;
};

struct ToolPanelLayout {
  std::vector<PanelRect> tab_rects;   // the emoji panel's category tabs
  std::vector<PanelRect> item_rects;  // one per row or emoji cell, clipped to the list viewport
  std::vector<PanelRowAction> row_actions;  // the selected row's action icons
  std::vector<PanelHit> hits;               // header and footer buttons; the close button first
  std::optional<PanelRect> search_rect;     // the emoji panel's search box
  std::optional<PanelRect> header_rect;
  std::optional<PanelRect> list_rect;
  float scroll = 0.0F;  // as used, clamped
  float max_scroll = 0.0F;
  float tab_scroll = 0.0F;
  float tab_max_scroll = 0.0F;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ToolPanelLayout&, const ToolPanelLayout&) = default;
};

// k DIPs in pixels at scale s, halves away from zero.
inline float panel_px(float k, float s) { return std::round(k * s); }

}  // namespace tavn
