// SPDX-License-Identifier: Apache-2.0
#include "window/phrase_drag.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "layout/dip.h"
#include "window/page_navigation.h"
#include "window/phrase_edit_actions.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;

const settings_model::PhraseItem* phrase_by_id(const SettingsWindowState& state, const std::string& id) {
  const auto& phrases = state.page_data.phrases;
  const auto found = std::ranges::find(phrases, id, &settings_model::PhraseItem::id);
  return found == phrases.end() ? nullptr : &*found;
}

}  // namespace

std::optional<PhraseRowHit> phrase_row_at(const SettingsWindowState& state, float x, float y) {
  if (state.settings.phrase_recent_first || state.confirm_dialog || state.active_sheet ||
      !state.layout.body_rect.contains(x, y)) {
    return std::nullopt;
  }
  const auto& rects = state.layout.row_rects;
  const auto hit = std::ranges::find_if(rects, [&](const settings_layout::Rect& r) { return r.contains(x, y); });
  if (hit == rects.end() || state.current_page >= state.page_models.size()) return std::nullopt;
  const auto row = static_cast<std::size_t>(hit - rects.begin());
  const auto& rows = state.page_models[state.current_page].rows;
  if (row >= rows.size() || !rows[row].reorder || rows[row].reorder_index >= state.page_data.phrases.size()) {
    return std::nullopt;
  }
  return PhraseRowHit{&state.page_data.phrases[rows[row].reorder_index], row, *hit};
}

bool begin_phrase_drag(SettingsWindowState& state, float x, float y) {
  const std::optional<PhraseRowHit> hit = phrase_row_at(state, x, y);
  if (!hit) return false;
  const float width = px(kPhraseHandleWidth, state.scale);
  const settings_layout::Rect& row = hit->rect;
  const float left = state.layout.rtl ? row.x + row.width - width : row.x;
  if (x < left || x >= left + width || y < row.y || y >= row.bottom()) return false;
  state.phrase_drag = PhraseDrag{hit->phrase->id, std::nullopt, x, y, x, y, false};
  return true;
}

void update_phrase_drag(SettingsWindowState& state, float x, float y) {
  if (!state.phrase_drag) return;
  PhraseDrag& drag = *state.phrase_drag;
  if (!drag.moved) {
    drag.moved = std::max(std::fabs(x - drag.start_x), std::fabs(y - drag.start_y)) >=
                 px(kPhraseMoveThreshold, state.scale);
  }
  std::optional<PhraseDropTarget> target;
  if (drag.moved) {
    const std::optional<PhraseRowHit> hit = phrase_row_at(state, x, y);
    const settings_model::PhraseItem* dragged = phrase_by_id(state, drag.dragged_id);
    if (hit && dragged != nullptr && hit->phrase->id != drag.dragged_id && hit->phrase->pinned == dragged->pinned) {
      target = PhraseDropTarget{hit->phrase->id, y >= hit->rect.y + hit->rect.height * 0.5F};
    }
  }
  drag.current_x = x;
  drag.current_y = y;
  drag.target = std::move(target);
}

bool end_phrase_drag(SettingsWindowState& state, std::optional<ClientPoint> release) {
  if (!state.phrase_drag) return false;
  if (!release) {
    state.phrase_drag.reset();
    return true;
  }
  update_phrase_drag(state, release->x, release->y);
  const PhraseDrag drag = std::move(*std::exchange(state.phrase_drag, std::nullopt));
  if (!drag.target) return true;
  const Result<std::string> moved = move_phrase(state, drag.dragged_id, drag.target->phrase_id, drag.target->after);
  if (!moved) {
    state.toast_text = moved.error();
  } else if (!moved->empty()) {
    state.toast_text = *moved;
  }
  return true;
}

bool cancel_phrase_drag(SettingsWindowState& state) { return end_phrase_drag(state, std::nullopt); }

bool autoscroll_phrase_drag(SettingsWindowState& state) {
  if (!state.phrase_drag || !state.phrase_drag->moved) return false;
  const settings_layout::Rect viewport = state.layout.body_rect;
  const float x = state.phrase_drag->current_x;
  const float y = state.phrase_drag->current_y;
  if (!viewport.contains(x, y)) return false;
  const float edge = px(kPhraseScrollEdge, state.scale);
  float direction = 0.0F;
  if (y < viewport.y + edge) {
    direction = -1.0F;
  } else if (y > viewport.bottom() - edge) {
    direction = 1.0F;
  } else {
    return false;
  }
  const float step = px(kPhraseScrollStep, state.scale);
  const float most = std::max(0.0F, state.layout.content_height - viewport.height);
  const float next = std::min(most, std::max(0.0F, state.scroll_offset + direction * step));
  if (next == state.scroll_offset) return false;
  scroll_page_to(state, next);
  update_phrase_drag(state, x, y);
  return true;
}

}  // namespace tavn::settings_window
