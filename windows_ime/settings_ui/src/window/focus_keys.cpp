// SPDX-License-Identifier: Apache-2.0
// The navigation keys on the borrowed state: Tab moves the focus along the focus list, Enter and
// Space activate the focused item, and the arrows switch pages, choose the neighbouring option,
// step a slider or move a phrase.
#include <algorithm>
#include <limits>

#include "window/activation.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitItem;
using settings_layout::HitKind;

// Activates an item by handing the middle of its rect to on_setting_changed: a rect at x 10 that
// is 40 wide gives x 30. The rect must match the layout as it stands now, so a caller that has
// scrolled has to fetch it again first.
bool activate_at_centre(SettingsWindowState& state, const settings_layout::Rect& rect) {
  return on_setting_changed(state, rect.x + rect.width / 2.0F, rect.y + rect.height / 2.0F);
}

// Without a toast the text already in the state stays; it is not cleared.
void show_toast(SettingsWindowState& state, std::optional<std::string> toast) {
  if (toast) state.toast_text = std::move(*toast);
}

// The current entry: the one of the field the key was typed in, or the one with the focused id.
std::optional<std::size_t> current_entry(const SettingsWindowState& state, std::span<const FocusTarget> targets,
                                         WindowHandle addressed_to, WindowHandle main_window) {
  // A key from another window is matched by its field window alone, even when focused_item_id
  // names some other entry.
  if (addressed_to != main_window) {
    const auto field = std::ranges::find_if(
        targets, [&](const FocusTarget& t) { return t.text_field && t.field_window == addressed_to; });
    if (field == targets.end()) return std::nullopt;
    return static_cast<std::size_t>(field - targets.begin());
  }
  // An id that the present list no longer holds also gives none. Tab then starts from an end of
  // the list and the other keys go unhandled.
  if (!state.focused_item_id) return std::nullopt;
  return find_focus_target(targets, *state.focused_item_id);
}

// Keeps the focus as an id, not as an index, so it can be found again after the list is rebuilt.
// The entry belongs to the caller's own list, so the scrolling here does not change it.
NavOutcome move_focus_to(SettingsWindowState& state, const FocusTarget& entry, WindowHandle main_window) {
  state.focused_item_id = entry.id;
  (void)scroll_into_view(state, entry.rect);
  // Reaching a tip entry shows its tip. Leaving one takes down a tip shown by the keyboard but
  // leaves a tip shown in another mode alone.
  if (entry.tip) {
    state.shown_tip = ShownTip{entry.tip_row, TipMode::keyboard};
  } else if (state.shown_tip.mode == TipMode::keyboard) {
    state.shown_tip = ShownTip{};
  }
  return NavOutcome{.handled = true, .focus_window = entry.text_field ? entry.field_window : main_window};
}

// An arrow that picks a neighbouring item activates it at once, where the rebuilt list puts it.
bool activate_neighbour(SettingsWindowState& state, std::span<const FocusTarget> targets, const HitItem& target) {
  // The id is looked up twice: in the old list for the rect to scroll to, then in a fresh list,
  // because scrolling can move the item and the old rect's centre could then fall on something
  // else.
  const std::optional<std::string> id = item_focus_id(state, target);
  if (!id) return false;
  const auto found = find_focus_target(targets, *id);
  if (!found) return false;
  (void)scroll_into_view(state, targets[*found].rect);
  const std::optional<FocusTarget> moved = focus_target_by_id(state, *id);
  if (!moved) return false;
  return activate_at_centre(state, moved->rect);
}

// Steps with wrap-around; count must not be 0, which on_arrow checks first. Adding count before
// taking 1 away keeps the unsigned value from wrapping below zero: with 3 items, previous from 0
// gives (0 + 3 - 1) % 3 = 2, and next from 2 gives 0.
std::uint64_t cycled(std::uint64_t index, std::uint64_t count, bool previous) {
  return previous ? (index + count - 1) % count : (index + 1) % count;
}

// None means the row's kind has no options; an empty option list gives 0. on_arrow refuses both.
std::optional<std::size_t> option_count(const settings_model::PageRow& row) {
  if (const auto* segmented = std::get_if<kinds::Segmented>(&row.kind)) return segmented->options.size();
  if (const auto* radio = std::get_if<kinds::RadioList>(&row.kind)) return radio->options.size();
  if (const auto* tabs = std::get_if<kinds::Tabs>(&row.kind)) return tabs->tabs.size();
  return std::nullopt;
}

// A sum that does not fit stops at the limit it ran past. Overflow needs both numbers to have the
// same sign, so the sign of b alone tells which limit that is.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Moves the value by one step and holds it within the range: with 0 to 10, step 4 and value 9, up
// gives 13 and so 10; from 2, down gives -2 and so 0. A row whose value is not a number is left
// unhandled.
bool step_slider(SettingsWindowState& state, const settings_model::PageRow& row, bool up) {
  const auto* slider = std::get_if<kinds::Slider>(&row.kind);
  if (slider == nullptr) return false;
  const std::optional<std::int64_t> value = window_row_value(state, row.id).as_number();
  if (!value) return false;
  // The lowest 64-bit value has no positive counterpart, so negating it would overflow; the
  // highest value stands in for it.
  const std::int64_t step = up ? slider->step : (slider->step == std::numeric_limits<std::int64_t>::min()
                                                     ? std::numeric_limits<std::int64_t>::max()
                                                     : -slider->step);
  // A range given upside down keeps its minimum, as the pointer's slider arithmetic does.
  const std::int64_t moved = std::max(slider->min, std::min(saturating_add(*value, step), slider->max));
  show_toast(state, apply_row_value(state, row.id, settings_model::RowValue::number(moved)).toast);
  // Handled even at the end of the range, where the value stays the same.
  return true;
}

enum class Arrow : std::uint8_t { Left, Up, Right, Down };

std::optional<Arrow> arrow_of(NavKey key) {
  switch (key) {
    case NavKey::Left: return Arrow::Left;
    case NavKey::Up: return Arrow::Up;
    case NavKey::Right: return Arrow::Right;
    case NavKey::Down: return Arrow::Down;
    default: return std::nullopt;
  }
}

// Answers whether the arrow was used. What it does depends on the kind of the focused item: pages
// and options wrap around, a slider stops at its ends, and a drag handle moves its phrase.
bool on_arrow(SettingsWindowState& state, std::span<const FocusTarget> targets, const FocusTarget& entry,
              Arrow arrow) {
  // The code below reads entry.item, which a tip entry does not have.
  if (entry.text_field || entry.tip || !entry.item) return false;
  const HitItem& item = *entry.item;
  const bool rtl = state_is_rtl(state);
  // In a right-to-left layout the Right arrow leads back. Up means previous in both directions of
  // writing.
  const bool back = arrow == (rtl ? Arrow::Right : Arrow::Left);
  const bool previous = arrow == Arrow::Up || back;
  // For a navigation item, row is the page index and not a row of the current page, so this case
  // comes before the row lookup. The range check also rules out a page count of 0 for cycled.
  if (item.kind == HitKind::NavHit) {
    const std::uint64_t pages = state.page_models.size();
    if (item.row >= pages) return false;
    return activate_neighbour(state, targets, HitItem{HitKind::NavHit, cycled(item.row, pages, previous), 0, {}});
  }
  const std::vector<settings_model::PageRow>* rows = current_page_rows(state);
  if (rows == nullptr || item.row >= rows->size()) return false;
  const settings_model::PageRow& row = (*rows)[item.row];
  switch (item.kind) {
    case HitKind::OptionHit: {
      const std::optional<std::size_t> count = option_count(row);
      if (!count || *count == 0 || item.sub >= *count) return false;
      const HitItem option{HitKind::OptionHit, item.row, cycled(item.sub, *count, previous), {}};
      return activate_neighbour(state, targets, option);
    }
    case HitKind::SliderHit: {
      // Up raises the value here, although among options it means previous. The sideways arrow
      // that raises it is Left in a right-to-left layout.
      const bool forward = arrow == (rtl ? Arrow::Left : Arrow::Right);
      return step_slider(state, row, arrow == Arrow::Up || forward);
    }
    case HitKind::GripHit: {
      if ((arrow != Arrow::Up && arrow != Arrow::Down) || !row.reorder) return false;
      const std::int64_t step = arrow == Arrow::Up ? -1 : 1;
      // Read before the move, since row refers into the page's rows and the move may rebuild them.
      const auto phrase = static_cast<std::int64_t>(row.reorder_index);
      show_toast(state, move_phrase_by_key(state, state_ui_tables(state), phrase, step));
      // The focus is looked up again by id, because the move can change both the focused id and
      // the place of its item.
      if (state.focused_item_id) {
        if (const auto focused = focus_target_by_id(state, *state.focused_item_id)) {
          (void)scroll_into_view(state, focused->rect);
        }
      }
      // A phrase that could not be moved still counts as handled, so its toast gets painted.
      return true;
    }
    default: return false;
  }
}

}  // namespace

std::optional<NavKey> nav_key_of(std::uintptr_t virtual_key) {
  switch (virtual_key) {
    case kVkTab: return NavKey::Tab;
    case kVkReturn: return NavKey::Enter;
    case kVkSpace: return NavKey::Space;
    case kVkLeft: return NavKey::Left;
    case kVkUp: return NavKey::Up;
    case kVkRight: return NavKey::Right;
    case kVkDown: return NavKey::Down;
    default: return std::nullopt;
  }
}

NavOutcome handle_nav_key(SettingsWindowState& state, NavKey key, WindowHandle addressed_to, WindowHandle main_window,
                          bool shift) {
  const bool activation = key == NavKey::Enter || key == NavKey::Space;
  // Set before anything can return, so the ring turns on even when the key ends up unhandled.
  // Enter and Space leave it as it is.
  if (!activation) state.focus_ring_visible = true;
  const std::vector<FocusTarget> targets = focus_targets(state);
  // The wrap-around for Tab below divides by the list's size, so it must not be empty.
  if (targets.empty()) return {};
  const std::optional<std::size_t> current = current_entry(state, targets, addressed_to, main_window);
  // A key from a field the list does not hold belongs to that field.
  if (!current && addressed_to != main_window) return {};
  if (key == NavKey::Tab) {
    const std::size_t n = targets.size();
    // Without a current entry Tab goes to the first and Shift+Tab to the last. With 4 entries,
    // Shift+Tab from 0 gives (0 + 4 - 1) % 4 = 3, and Tab from 3 gives 0.
    std::size_t next = shift ? n - 1 : 0;
    if (current) next = shift ? (*current + n - 1) % n : (*current + 1) % n;
    return move_focus_to(state, targets[next], main_window);
  }
  if (!current) return {};
  const FocusTarget& entry = targets[*current];
  bool handled = false;
  if (activation) {
    // Sliders are left out: their value changes by the arrows, through step_slider.
    const bool activatable =
        !entry.text_field && !entry.tip && entry.item && entry.item->kind != HitKind::SliderHit;
    handled = activatable && activate_at_centre(state, entry.rect);
  } else if (const auto arrow = arrow_of(key)) {
    handled = on_arrow(state, targets, entry, *arrow);
  }
  // Queued actions run only after navigate_by_key has let go of the state, so this merely asks for
  // them.
  return NavOutcome{.handled = handled, .run_actions = handled};
}

}  // namespace tavn::settings_window
