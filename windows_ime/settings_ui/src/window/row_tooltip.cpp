// SPDX-License-Identifier: Apache-2.0
#include "window/row_tooltip.h"

#include <cmath>
#include <limits>

#include "platform/window_system/window_geometry.h"
#include "ui/tooltip.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Keeps one tooltip popup per thread in line with the tip that the window state calls for.
// update_row_tooltip takes the tip and the colours from a shared view of the state, turns the
// tip's rectangle into screen pixels and shows the popup, or hides it when there is no tip.
// row_tooltip makes that decision from the state alone. Hiding and reading the text use the same
// thread-local object, so they reach only the popup of the calling thread.
TooltipState& thread_tooltip() {
  thread_local TooltipState tooltip;
  return tooltip;
}

std::int32_t to_pixel(float value) {
  const float rounded = std::round(value);
  // The comparison is negated so that NaN, for which every comparison is false, ends here too and
  // does not reach the cast.
  if (!(rounded > static_cast<float>(std::numeric_limits<std::int32_t>::min()))) {
    return std::numeric_limits<std::int32_t>::min();
  }
  // As a float the largest int32 rounds up to 2147483648, which no longer fits, so only values
  // strictly below it are cast.
  if (!(rounded < static_cast<float>(std::numeric_limits<std::int32_t>::max()))) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::uint32_t tooltip_dpi(float scale) {
  const double dpi = std::round(static_cast<double>(scale) * 96.0);
  // A scale of 1.25 gives 120. Zero, negative and NaN scales give 0.
  if (!(dpi > 0.0)) return 0;
  if (dpi >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(dpi);
}

std::optional<RowTip> row_tooltip(const SettingsWindowState& state) {
  if (state.shown_tip.mode == TipMode::none || state.confirm_dialog) return std::nullopt;
  const std::uint64_t row = state.shown_tip.row;
  // The row must exist both in the layout and in the page's rows, since the two lists are indexed
  // separately and need not be equally long.
  if (row >= state.layout.row_rects.size() || state.current_page >= state.page_models.size()) return std::nullopt;
  const auto& rows = state.page_models[state.current_page].rows;
  if (row >= rows.size()) return std::nullopt;
  const settings_layout::Rect& rect = state.layout.row_rects[row];
  const settings_layout::Rect& view = state.layout.body_rect;
  if (rect.y < view.y || rect.bottom() > view.bottom()) return std::nullopt;
  if (rows[row].tip.empty()) return std::nullopt;
  // Beside the icon the tip belongs to; a row laid out without one takes its own rectangle.
  const bool has_icon = row < state.layout.tip_icons.size() && state.layout.tip_icons[row].has_value();
  return RowTip{rows[row].tip, has_icon ? *state.layout.tip_icons[row] : rect, tooltip_dpi(state.scale)};
}

void update_row_tooltip(WindowHandle window) {
  std::optional<RowTip> tip;
  ToolWindowColors palette;
  // If the state cannot be shared or is empty, the tip stays unset and the popup is hidden. Tip
  // and palette are copied out, so the view is released before the window calls below.
  if (std::optional<SharedStateView> state = window_state_cell().try_shared(); state && *state) {
    tip = row_tooltip(*state->get());
    palette = state->get()->palette;
  }
  TooltipState& tooltip = thread_tooltip();
  if (!tip) {
    tooltip_hide(tooltip);
    return;
  }
  const WindowPoint origin = client_to_screen(window, WindowPoint{0, 0}).value_or(WindowPoint{0, 0});
  // Each edge is rounded by itself and then moved by the client area's origin on the screen.
  const WindowRect anchor{origin.x + to_pixel(tip->rect.x), origin.y + to_pixel(tip->rect.y),
                          origin.x + to_pixel(tip->rect.right()), origin.y + to_pixel(tip->rect.bottom())};
  tooltip_show(tooltip, window, anchor, tip->text, palette, tip->dpi);
}

void hide_row_tooltip() { tooltip_hide(thread_tooltip()); }

std::optional<std::string> row_tooltip_text() { return thread_tooltip().text; }

}  // namespace tavn::settings_window
