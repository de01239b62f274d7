// SPDX-License-Identifier: Apache-2.0
#include "window/focus_outlines.h"

#include <algorithm>
#include <vector>

#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "window/focus_nav.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::px;
using settings_layout::Rect;

// The first laid-out item that matches in kind, row and sub; none when the layout holds no such
// item.
std::optional<Rect> row_item_rect(const settings_layout::PageLayout& layout, std::uint64_t row, HitKind kind,
                                  std::uint64_t sub) {
  const auto found = std::ranges::find_if(
      layout.items, [&](const HitItem& item) { return item.kind == kind && item.row == row && item.sub == sub; });
  if (found == layout.items.end()) return std::nullopt;
  return found->rect;
}

// The login code is typed in a field joined to its send button: the outline takes in both.
std::optional<Rect> field_outline_box(const SettingsWindowState& state, std::uint64_t row) {
  std::optional<Rect> box = row_item_rect(state.layout, row, HitKind::FieldHit, 0);
  if (!box) return std::nullopt;
  const std::vector<settings_model::PageRow>* rows = current_page_rows(state);
  if (rows == nullptr || row >= rows->size() || (*rows)[row].id != kLoginCodeRow) return box;
  // The box runs from the leftmost to the rightmost edge, so it does not matter on which side the
  // button lies. A field at x 100, 200 wide, with a button at x 308, 60 wide, gives x 100 and
  // width 268. Top and height stay the field's.
  if (const std::optional<Rect> button = row_item_rect(state.layout, row, HitKind::SideButtonHit, 0)) {
    const float left = std::min(box->x, button->x);
    const float right = std::max(box->right(), button->right());
    box = Rect{left, box->y, right - left, box->height};
  }
  return box;
}

}  // namespace

// Works from two separate sources: the outline follows the window that has the Win32 focus, while
// the ring and the tip row follow focused_item_id. The two can name different entries.
FrameFocus frame_focus(const SettingsWindowState& state, std::optional<WindowHandle> focused_window) {
  FrameFocus focus;
  const std::vector<FocusTarget> targets = focus_targets(state);
  const auto field = std::ranges::find_if(targets, [&](const FocusTarget& t) {
    return focused_window && t.text_field && t.field_window == *focused_window && t.item &&
           t.item->kind == HitKind::FieldHit;
  });
  if (field != targets.end()) {
    if (const auto box = field_outline_box(state, field->item->row)) {
      focus.field_outline = FocusRingOutline{*box, px(8, state.scale), px(1.5F, state.scale)};
    }
  }
  // A field outline found above is still returned when no item id is set.
  if (!state.focused_item_id) return focus;
  const std::string& id = *state.focused_item_id;
  // A focused field keeps the ring away even if the id names another item, so the frame does not
  // show two focus marks.
  if (field == targets.end() && state.focus_ring_visible) {
    const auto ringed = std::ranges::find_if(
        targets, [&](const FocusTarget& t) { return t.id == id && !t.tip && !t.text_field; });
    if (ringed != targets.end()) focus.ring_target = ringed->rect;
  }
  // Does not depend on focus_ring_visible: a focused tip entry is reported even while the ring is
  // hidden.
  const auto tip = find_focus_target(targets, id);
  if (tip && targets[*tip].tip) focus.focused_tip_row = targets[*tip].tip_row;
  return focus;
}

void paint_frame_focus(Pixmap& frame, const SettingsWindowState& state, const FrameFocus& focus) {
  if (state.confirm_dialog) return;
  const Color& colour = settings_paint::accent(state.palette);
  if (focus.field_outline) {
    const FocusRingOutline& outline = *focus.field_outline;
    settings_paint::stroke_rounded_rect(frame, outline.box, outline.radius, outline.width, colour);
  }
  // The focused tip row is not drawn here; this paints just the outline and the ring.
  if (focus.ring_target) {
    std::vector<Rect> entries;
    entries.reserve(state.layout.frame_items.size());
    for (const HitItem& item : state.layout.frame_items) entries.push_back(item.rect);
    paint_focus_ring(frame, entries, *focus.ring_target, state.scale, colour);
  }
}

}  // namespace tavn::settings_window
