// SPDX-License-Identifier: Apache-2.0
// The item under a client point activated: the page switched, a switch flipped, an option, a bit
// or a slider value saved at once, a word-pack action sent or its delete queued, a menu queued,
// shortcut recording begun.
// A disabled row answers with a toast that says why instead.
#include <algorithm>
#include <string>
#include <variant>

#include "layout/hit_testing.h"
#include "shell/row_values.h"
#include "window/activation.h"
#include "window/focus_nav.h"
#include "window/navigation_targets.h"
#include "window/offline_pack_jobs.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"
#include "window/window_choices.h"
#include "window/wordpack_job_start.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::PageRow;
using settings_model::RowKindId;
using settings_model::RowValue;

// How an activation ends: handled, and whether the layout is made again first.
enum class Outcome : std::uint8_t { Nothing, Handled, Relayout };

void show_toast(SettingsWindowState& state, std::string_view key) {
  state.toast_text = localized_text(state_ui_tables(state), key);
}

// Why a disabled row does nothing: a word-pack task runs, offline mode is off for an offline
// language, or offline mode holds it.
Outcome disabled_row(SettingsWindowState& state, const PageRow& row) {
  if (settings_model::kind_id(row.kind) == RowKindId::Slider) return Outcome::Nothing;
  if (current_page_id(state) == "wordpacks" && state.page_data.wordpack_busy) {
    show_toast(state, "msg.task_running");
  } else if (row.id.starts_with("offline_lang.") && !state.settings.offline_mode) {
    show_toast(state, "msg.offline.busy");
  } else {
    show_toast(state, "msg.offline_mode_on");
  }
  return Outcome::Handled;
}

Outcome switch_page(SettingsWindowState& state, std::uint64_t page) {
  if (page >= state.page_models.size()) return Outcome::Nothing;
  if (page == state.current_page) return Outcome::Relayout;
  // Results of translations asked on the page left behind are stale from now on.
  if (current_page_id(state) == "translate") {
    leave_translate_page(state);
  } else {
    cancel_press_and_hold(state);
  }
  state.current_page = static_cast<std::size_t>(page);
  state.scroll_offset = 0.0F;
  state.toast_text.clear();
  return Outcome::Relayout;
}

// A failed save shows why; the switch stays as it was.
Outcome save_switch(SettingsWindowState& state, std::string_view row_id, bool on) {
  RowValueResult result = apply_row_value(state, row_id, RowValue::toggle(on));
  if (!result.toast) return Outcome::Relayout;
  state.toast_text = std::move(*result.toast);
  return Outcome::Handled;
}

// What the services keep beside the settings record follows the switch that was just saved.
void after_switch_saved(SettingsWindowState& state, std::string_view row_id, bool on) {
  if (row_id == "offline_ai_enabled") {
    // Shown at once; the service's answer then replaces the record.
    if (state.page_data.offline_status) state.page_data.offline_status->enabled = on;
    refresh_page(state);
    start_offline_pack_job(state, control_action::OfflineSetEnabled{on}, "msg.saved");
  } else if (row_id == "hotwords_enabled") {
    if (!on) {
      // The line is part of the page: a save that needs no reload does not rebuild it.
      state.page_data.hotwords_line.clear();
      refresh_page(state);
    }
    // The service fetches the hot words again or drops them, either way.
    if (const auto& start = row_action_jobs().wordpack) {
      start(state, control_action::HotwordsRefresh{std::string(language_code(wordpack_language_choice(state)))});
    }
  }
}

Outcome flip_switch(SettingsWindowState& state, const PageRow& row) {
  // The save rebuilds the pages; the id is a literal and outlives the row.
  const std::string_view id = row.id;
  const RowValue value = settings_shell::settings_row_value(state.settings, id);
  if (const std::string* text = value.as_text()) return save_switch(state, id, switch_text_turns_on(*text));
  const std::optional<bool> on = value.as_toggle();
  if (!on) return Outcome::Relayout;
  // Sharing the clipboard is asked about first; stopping it is not.
  if (id == "sync_clipboard" && !*on) {
    state.pending_actions.emplace_back(pending::EnableClipboardSync{state_ui_tables(state)});
    return Outcome::Handled;
  }
  const Outcome saved = save_switch(state, id, !*on);
  if (saved == Outcome::Relayout) after_switch_saved(state, id, !*on);
  return saved;
}

Outcome flip_bit(SettingsWindowState& state, const PageRow& row, std::uint64_t bit) {
  const std::optional<std::int64_t> mask = settings_shell::settings_row_value(state.settings, row.id).as_number();
  if (!mask || bit >= 64) return Outcome::Nothing;
  const std::uint64_t flipped = static_cast<std::uint64_t>(*mask) ^ (std::uint64_t{1} << bit);
  RowValueResult result = apply_row_value(state, row.id, RowValue::number(static_cast<std::int64_t>(flipped)));
  if (result.toast) state.toast_text = std::move(*result.toast);
  return Outcome::Relayout;
}

Outcome press_slider(SettingsWindowState& state, std::uint64_t row, float x) {
  const std::optional<std::int64_t> value = slider_value_for_pointer(state, row, x);
  if (!value) return Outcome::Nothing;
  state.slider_drag = SliderDrag{true, row};
  RowValueResult result = apply_row_value(state, current_row(state, row)->id, RowValue::number(*value));
  if (result.toast) {
    state.toast_text = std::move(*result.toast);
    state.slider_drag.active = false;
  }
  return Outcome::Relayout;
}

Outcome press_word_pack_button(SettingsWindowState& state, const PageRow& row, std::uint64_t sub) {
  const auto* pack = std::get_if<settings_model::row_kind::WordPack>(&row.kind);
  if (pack == nullptr || sub >= pack->buttons.size()) return Outcome::Nothing;
  const settings_model::PackButton& button = pack->buttons[sub];
  if (!button.enabled) {
    show_toast(state, state.page_data.wordpack_busy ? "msg.task_running" : "msg.offline_mode_on");
    return Outcome::Handled;
  }
  constexpr std::uint8_t kRemove = 4;
  if (button.op == kRemove) {
    state.pending_actions.emplace_back(
        pending::RemoveWordPack{pack->lang, pack->pack_id, pack->name, state_ui_tables(state)});
  } else if (std::optional<ControlAction> action = pack_button_action(*pack, button.op)) {
    if (const auto& start = row_action_jobs().wordpack) {
      start(state, std::move(*action));
      show_toast(state, "msg.task_running");
    }
  }
  return Outcome::Relayout;
}

bool is_list_kind(RowKindId kind) {
  return kind == RowKindId::ListItem || kind == RowKindId::ButtonsRow || kind == RowKindId::ButtonBar;
}

const std::vector<settings_model::RowButton>* list_entries(const PageRow& row) {
  if (const auto* list = std::get_if<settings_model::row_kind::ListItem>(&row.kind)) return &list->buttons;
  if (const auto* list = std::get_if<settings_model::row_kind::ButtonsRow>(&row.kind)) return &list->buttons;
  if (const auto* list = std::get_if<settings_model::row_kind::ButtonBar>(&row.kind)) return &list->buttons;
  return nullptr;
}

// The action is copied first: running it may rebuild the pages the row lives in.
Outcome run_action(SettingsWindowState& state, settings_model::RowAction action) {
  run_row_action(state, action);
  return Outcome::Relayout;
}

Outcome press_list_entry(SettingsWindowState& state, const PageRow& row, std::uint64_t sub) {
  if (is_list_kind(settings_model::kind_id(row.kind))) {
    const auto* entries = list_entries(row);
    if (sub >= entries->size() || !(*entries)[sub].enabled) return Outcome::Nothing;
    return run_action(state, (*entries)[sub].action);
  }
  const auto* text_row = std::get_if<settings_model::row_kind::TextFieldButton>(&row.kind);
  if (text_row == nullptr || sub != 0) return Outcome::Nothing;
  state.focused_item_id = std::string(text_row->button_id);
  if (!text_row->button_enabled) return Outcome::Relayout;
  return run_action(state, text_row->button_action);
}

// A button row's own action, else the row's; rows without one do nothing more.
Outcome press_row(SettingsWindowState& state, const PageRow& row, HitKind kind) {
  const auto* button = std::get_if<settings_model::row_kind::Button>(&row.kind);
  if (kind == HitKind::ButtonHit && button != nullptr) return run_action(state, button->action);
  if (row.action) return run_action(state, *row.action);
  return Outcome::Relayout;
}

Outcome open_choice_menu(SettingsWindowState& state, const HitItem& item) {
  state.pending_actions.emplace_back(
      pending::ChoicePopup{item.rect.x, item.rect.y, item.rect.width, item.rect.height, item.row});
  return Outcome::Handled;
}

Outcome act_on_row_item(SettingsWindowState& state, const HitItem& item, const PageRow& row, float x) {
  switch (item.kind) {
    case HitKind::SwitchHit: return flip_switch(state, row);
    case HitKind::OptionHit:
      return apply_choice_row(state, static_cast<std::size_t>(item.row), item.sub) ? Outcome::Relayout
                                                                                    : Outcome::Nothing;
    case HitKind::MaskHit: return flip_bit(state, row, item.sub);
    case HitKind::SliderHit: return press_slider(state, item.row, x);
    case HitKind::ChipHit: return press_word_pack_button(state, row, item.sub);
    case HitKind::SideButtonHit: return press_list_entry(state, row, item.sub);
    // The native field under the item takes the press.
    case HitKind::FieldHit: return Outcome::Nothing;
    case HitKind::DropdownHit: return open_choice_menu(state, item);
    case HitKind::ShortcutHit:
      state.recording_row = std::string(row.id);
      return Outcome::Handled;
    // Dragging a row is the phrase drag's.
    case HitKind::GripHit: return Outcome::Handled;
    // Button rows and rows with an action are the row actions' to run.
    case HitKind::ButtonHit:
    case HitKind::RowHit: return press_row(state, row, item.kind);
    case HitKind::NavHit: break;
  }
  return Outcome::Relayout;
}

Outcome activate_item(SettingsWindowState& state, const HitItem& item, float x) {
  if (item.kind == HitKind::NavHit) return switch_page(state, item.row);
  const PageRow* row = current_row(state, item.row);
  if (row == nullptr) {
    // A recorder of a row that is gone records nothing; other stale items do nothing.
    return item.kind == HitKind::ShortcutHit ? Outcome::Handled : Outcome::Nothing;
  }
  if (!row->enabled) return disabled_row(state, *row);
  return act_on_row_item(state, item, *row, x);
}

}  // namespace

bool switch_text_turns_on(std::string_view text) { return text == "Off"; }

std::optional<std::int64_t> slider_value_for_pointer(const SettingsWindowState& state, std::uint64_t row,
                                                     float pointer_x) {
  const PageRow* slider_row = current_row(state, row);
  if (slider_row == nullptr) return std::nullopt;
  const auto* slider = std::get_if<settings_model::row_kind::Slider>(&slider_row->kind);
  if (slider == nullptr) return std::nullopt;
  const auto& items = state.layout.items;
  const auto track = std::ranges::find_if(
      items, [row](const HitItem& item) { return item.kind == HitKind::SliderHit && item.row == row; });
  const float track_x = track == items.end() ? 0.0F : track->rect.x;
  const float track_width = track == items.end() ? 0.0F : track->rect.width;
  // A mirrored layout draws the minimum at the track's right end.
  const float x = state.layout.rtl ? 2.0F * track_x + track_width - pointer_x : pointer_x;
  return slider_value_at(track_x, track_width, x, slider->min, slider->max, slider->step);
}

bool on_setting_changed(SettingsWindowState& state, float x, float y) {
  if (state.confirm_dialog) return false;
  if (state.layout.sheet_rect && !state.layout.sheet_rect->contains(x, y)) return false;
  if (const std::optional<std::uint64_t> tip = settings_layout::tip_icon_at(state.layout, x, y)) {
    if (const PageRow* row = current_row(state, *tip)) {
      state.focused_item_id = "tip." + std::string(row->id);
      state.shown_tip = ShownTip{*tip, TipMode::pointer};
      return true;
    }
  }
  state.shown_tip = ShownTip{};
  const bool stopped_recording = state.recording_row.has_value();
  state.recording_row.reset();
  const HitItem* hit = settings_layout::hit_test(state.layout, x, y);
  if (hit == nullptr) return stopped_recording;
  // The layout may be made again below; the item is kept by value.
  const HitItem item = *hit;
  state.focused_item_id = item_focus_id(state, item);
  switch (activate_item(state, item, x)) {
    case Outcome::Nothing: return false;
    case Outcome::Handled: return true;
    case Outcome::Relayout: break;
  }
  relayout(state);
  return true;
}

}  // namespace tavn::settings_window
