// SPDX-License-Identifier: Apache-2.0
// The focus list in tab order: the navigation entries, then row by row each row's tip and its
// items that can take the focus now (a created text field, an enabled button).
#include <algorithm>

#include "model/row_ids.h"
#include "window/focus_ids.h"
#include "window/focus_nav.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::PageRow;
using settings_model::RowKindId;

// Points into the row itself, so it is valid only as long as the row. Null for other kinds, among
// them the text field with a button and the word pack, which passes_kind_rule checks on its own.
const std::vector<settings_model::RowButton>* list_buttons(const PageRow& row) {
  if (const auto* list = std::get_if<kinds::ListItem>(&row.kind)) return &list->buttons;
  if (const auto* buttons = std::get_if<kinds::ButtonsRow>(&row.kind)) return &buttons->buttons;
  if (const auto* bar = std::get_if<kinds::ButtonBar>(&row.kind)) return &bar->buttons;
  return nullptr;
}

// Whether the item's kind lets it into the list; a text field also names its window.
bool passes_kind_rule(const SettingsWindowState& state, const PageRow& row, const HitItem& item, FocusTarget& entry) {
  switch (item.kind) {
    // Navigation entries are taken from the layout's frame_items, so one among the page's items
    // would be listed twice.
    case HitKind::NavHit: return false;
    case HitKind::FieldHit: {
      const TextField* field = text_field_of_row(state, item.row);
      // A field whose window is not yet created could not take the Win32 focus.
      if (field == nullptr || !field->created) return false;
      entry.text_field = true;
      entry.field_window = field->window;
      return true;
    }
    case HitKind::SideButtonHit: {
      // A button index beyond the row's list is refused just like a disabled button.
      if (const auto* buttons = list_buttons(row)) return item.sub < buttons->size() && (*buttons)[item.sub].enabled;
      if (const auto* text_row = std::get_if<kinds::TextFieldButton>(&row.kind)) return text_row->button_enabled;
      // Rows of other kinds carry no enabled flag that is checked here, so their side button is
      // let in.
      return true;
    }
    case HitKind::ChipHit: {
      const auto* pack = std::get_if<kinds::WordPack>(&row.kind);
      if (pack == nullptr) return true;
      return item.sub < pack->buttons.size() && pack->buttons[item.sub].enabled;
    }
    default: return true;
  }
}

// The layout's items grouped by row, each group in layout order: one pass instead of one per row.
std::vector<std::size_t> items_by_row(const std::vector<HitItem>& items, std::size_t rows,
                                      std::vector<std::size_t>& group_starts) {
  // A counting sort. Counts go one slot late, so that the running sums become each group's start:
  // for 3 rows and items in rows 2, 0, 2 the counts are 0, 1, 0, 2, the starts 0, 1, 1, 3 and the
  // order 1, 0, 2. Row r owns the places from group_starts[r] up to, but not including,
  // group_starts[r + 1]; row 1 is empty. Items beyond the last row are dropped.
  group_starts.assign(rows + 1, 0);
  for (const HitItem& item : items) {
    if (item.row < rows) ++group_starts[item.row + 1];
  }
  for (std::size_t r = 0; r < rows; ++r) group_starts[r + 1] += group_starts[r];
  std::vector<std::size_t> order(group_starts[rows]);
  // The next free place of each group. The last start is left off because it only marks the end.
  std::vector<std::size_t> next(group_starts.begin(), group_starts.end() - 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Taking the items in rising index keeps layout order within a group.
    if (items[i].row < rows) order[next[items[i].row]++] = i;
  }
  return order;
}

}  // namespace

// Builds the whole list anew on each call, with copies of items and rects. A list in hand
// therefore does not follow later scrolling or rebuilding; call again after either.
std::vector<FocusTarget> focus_targets(const SettingsWindowState& state) {
  std::vector<FocusTarget> targets;
  const std::vector<PageRow>* rows = current_page_rows(state);
  if (rows == nullptr) return targets;
  const settings_layout::PageLayout& layout = state.layout;
  targets.reserve(layout.frame_items.size() + layout.items.size() + rows->size());
  for (const HitItem& item : layout.frame_items) {
    if (auto id = item_focus_id(state, item)) {
      targets.push_back({.item = item, .id = std::move(*id), .rect = item.rect});
    }
  }
  std::vector<std::size_t> group_starts;
  const std::vector<std::size_t> order = items_by_row(layout.items, rows->size(), group_starts);
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const PageRow& row = (*rows)[r];
    // The icon list may be shorter than the rows. A tip entry comes before its row's items and has
    // no item of its own.
    if (r < layout.tip_icons.size() && layout.tip_icons[r]) {
      targets.push_back(
          {.tip = true, .tip_row = r, .id = "tip." + std::string(row.id), .rect = *layout.tip_icons[r]});
    }
    // Made at most once per row, and only when an item passes the kind rule.
    std::optional<std::string> key;
    for (std::size_t k = group_starts[r]; k < group_starts[r + 1]; ++k) {
      const HitItem& item = layout.items[order[k]];
      FocusTarget entry{.item = item, .rect = item.rect};
      // Runs before the id is made and may also fill in the entry's field window.
      if (!passes_kind_rule(state, row, item, entry)) continue;
      if (!key) key = settings_model::accessible_row_id(row, r);
      auto id = row_item_focus_id(row, *key, item);
      if (!id) continue;
      entry.id = std::move(*id);
      targets.push_back(std::move(entry));
    }
  }
  return targets;
}

// When ids repeat, the first one wins; a later from reaches the next. A from past the end gives
// none.
std::optional<std::size_t> find_focus_target(std::span<const FocusTarget> targets, std::string_view id,
                                             std::size_t from) {
  for (std::size_t i = from; i < targets.size(); ++i) {
    if (targets[i].id == id) return i;
  }
  return std::nullopt;
}

std::optional<FocusTarget> focus_target_by_id(const SettingsWindowState& state, std::string_view id) {
  const std::vector<FocusTarget> targets = focus_targets(state);
  const auto found = find_focus_target(targets, id);
  if (!found) return std::nullopt;
  // Returned as a copy, since the list ends with this call.
  return targets[*found];
}

}  // namespace tavn::settings_window
