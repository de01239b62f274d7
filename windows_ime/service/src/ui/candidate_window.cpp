// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "gfx/theme_palette.h"
#include "platform/window_system/window_geometry.h"
#include "render/candidate_painter.h"
#include "store/settings_store.h"
#include "ui/candidate_placement.h"
#include "ui/layered_present.h"
#include "ui/panel_window.h"
#include "ui/show_no_activate.h"
#include "ui/status_bar.h"
#include "ui/shown_candidate_texts.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

constexpr std::string_view kPaintFailedLine = "候选窗渲染失败：检查字体与尺寸";
constexpr std::string_view kPresentFailedLine = "候选窗提交失败 {} rect={},{},{},{}";

std::shared_ptr<const Settings> current_ui_settings(UiState& state) {
  if (state.store) return current_settings(*state.store);
  return ui_settings_snapshot(*state.ui);
}

std::optional<std::pair<std::uint64_t, UiCommand>> take_oldest_command(UiHandle& ui) {
  auto queue = ui.commands.lock();
  if (!queue || (*queue)->empty()) return std::nullopt;
  auto oldest = std::move((*queue)->front());
  (*queue)->pop_front();
  return oldest;
}

// The entries the session published, or plain ones made of the texts when it published none.
std::vector<CandidateEntry> view_entries(const PublishedCandidateView& view) {
  if (view.entries.size() == view.items.size()) return view.entries;
  std::vector<CandidateEntry> entries;
  entries.reserve(view.items.size());
  for (const Cand& item : view.items) entries.push_back(CandidateEntry{item.text, item.display});
  return entries;
}

std::optional<std::uint64_t> hovered_cell(const UiState& state) {
  if (state.hovered.kind == CandidateTargetKind::Cell) return state.hovered.index;
  if (state.pressed.kind == CandidateTargetKind::Cell) return state.pressed.index;
  return std::nullopt;
}

CandidateView painter_view(const UiState& state, const CandidateWindowView& copy, bool emoji_font) {
  const PublishedCandidateView& view = copy.view;
  CandidateView painted;
  painted.hovered = hovered_cell(state);
  painted.skin = state.palette;
  painted.candidates = view_entries(view);
  // The session lays its pages out without the expand button; a page that needs one, or a layout
  // of another list's shape, is laid out by the painter itself.
  const bool needs_button = view.page_count >= 2 || view.has_more || view.expanded;
  if (!view.layout.cells.empty() && view.layout.cells.size() == painted.candidates.size() &&
      view.layout.paging_button.has_value() == needs_button) {
    painted.text_layout = view.layout;
  }
  painted.selected = view.selected.value_or(kNoCandidateSelected);
  painted.page_count = view.page_count;
  painted.dpi = copy.caret.dpi;
  painted.has_more = view.has_more;
  painted.button_hover = state.hovered.kind == CandidateTargetKind::ExpandButton ||
                         state.pressed.kind == CandidateTargetKind::ExpandButton;
  painted.emoji_font = emoji_font;
  painted.layout = view.expanded ? CandidateArrangement::Grid
                   : view.candidate_layout == CandidateOrientation::Vertical ? CandidateArrangement::List
                                                                             : CandidateArrangement::Row;
  painted.script = view.language;
  painted.font_size = view.win_font_size;
  return painted;
}

PaintedCandidates painted_candidates(const CandidateLayout& layout, const CandidateView& view,
                                     const PublishedCandidateView& published) {
  PaintedCandidates painted;
  painted.cells = layout.cells;
  if (layout.expand_button.present != 0) painted.expand_button = layout.expand_button.rect;
  painted.unlearn_texts = shown_candidate_texts(view.candidates);
  painted.session = published.owner;
  painted.revision = published.revision;
  painted.has_more = published.has_more;
  return painted;
}

void show_candidates(UiState& state, const CandidateWindowView& copy) {
  const PublishedCandidateView& view = copy.view;
  if (const auto* painted = std::get_if<PaintedCandidates>(&state.layout);
      painted != nullptr && painted->revision != view.revision) {
    state.hovered = {};
    state.pressed = {};
  }
  const CandidateView painter_input = painter_view(state, copy, state.ui->emoji_font_available.load());

  const WindowRect work = work_area_near(WindowPoint{copy.caret.x, copy.caret.y});
  const PlacementScale scale = placement_scale(copy.caret.dpi);
  const bool other_session = state.has_layout && state.layout_session != view.owner;
  const bool follow = !state.has_layout || other_session || state.layout_revision != view.revision;
  if (other_session) state.viewport.offset = 0;
  CandidateViewportArgument viewport{&state.viewport,
                                     static_cast<std::uint32_t>(std::max(work.height() - 2 * scale.margin, 1)),
                                     follow};

  std::optional<CandidateLayout> layout = paint_candidate_window(painter_input, *state.fonts, viewport);
  if (!layout) {
    report_error(ui_log(), kPaintFailedLine);
    hide_candidate_window(state);
    return;
  }
  state.has_layout = true;
  state.layout_session = view.owner;
  state.layout_revision = view.revision;
  const auto w = static_cast<std::int32_t>(layout->pixmap.width());
  const auto h = static_cast<std::int32_t>(layout->pixmap.height());
  const WindowPoint at = place_beside_caret(copy.caret, w, h, work, scale.gap);

  if (const HResult failure = present_layered(state.host, layout->pixmap, at.x, at.y, 255); failure != 0) {
    report_error(ui_log(), fmt::format(fmt::runtime(kPresentFailedLine), hresult_text(failure), at.x, at.y, w, h));
    return;
  }
  destroy_candidate_buttons(state.accessible_action_buttons);
  state.layout = painted_candidates(*layout, painter_input, view);
  show_no_activate(state.host, state.shown);
  state.width = w;
  state.height = h;
}

}  // namespace

void drain_ui_commands(UiState& state) {
  if (!state.run_command) return;
  while (auto command = take_oldest_command(*state.ui)) state.run_command(state, command->first, std::move(command->second));
}

void hide_candidate_window(UiState& state) {
  destroy_candidate_buttons(state.accessible_action_buttons);
  tooltip_hide(state.tooltip);
  state.layout = std::monostate{};
  state.hovered = {};
  state.pressed = {};
  if (state.shown) {
    (void)show_window(state.host, kSwHide);
    state.shown = false;
  }
}

void update_candidate_window(UiState& state) {
  if (state.status_bar) status_bar_update(*state.status_bar);
  drain_ui_commands(state);
  const std::shared_ptr<const Settings> settings = current_ui_settings(state);
  state.palette = resolve_skin_palette(settings->skin, resolve_dark_mode(settings->theme));

  // The emoji panel has a window of its own, and nothing shows here while it is open.
  if (state.emoji_window && state.emoji_window->visible) {
    hide_candidate_window(state);
    return;
  }
  if (state.panel.kind != PanelKind::None) {
    show_list_panel(state);
    return;
  }
  const CandidateWindowView copy = candidate_window_state_query(*state.ui);
  const bool has_candidates = copy.view.shown && !copy.view.items.empty();
  if (state.hud_update && state.hud_update(state, HudTurn{copy.notice, copy.caret, has_candidates})) return;
  if (!has_candidates) {
    hide_candidate_window(state);
    return;
  }
  show_candidates(state, copy);
}

}  // namespace tavn
