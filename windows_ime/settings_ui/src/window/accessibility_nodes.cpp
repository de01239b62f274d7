// SPDX-License-Identifier: Apache-2.0
// The window's accessibility list, built afresh from the current page and layout on every request:
// a few dozen nodes, rectangles in screen pixels, ids equal to the focus ids of the same items.
#include "window/accessibility_nodes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "model/choice_options.h"
#include "model/row_ids.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/window_focus.h"
#include "uia/accessible_state_text.h"
#include "uia/caption_button_nodes.h"
#include "window/activation.h"
#include "window/confirm_dialog_layout.h"
#include "window/file_picker_layout.h"
#include "window/file_picker_nodes.h"
#include "window/focus_ids.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"
#include "window/confirm_dialog_view.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;
using settings_model::PageRow;
using settings_model::RowKindId;
using settings_uia::AccessibleNode;

bool is_gallery_row(std::string_view id) { return id == "skin" || id == "backdrop" || id == "app_theme"; }

bool is_option_group(RowKindId kind) {
  return kind == RowKindId::Segmented || kind == RowKindId::RadioList || kind == RowKindId::Tabs;
}

bool is_list_kind(RowKindId kind) {
  return kind == RowKindId::ListItem || kind == RowKindId::ButtonsRow || kind == RowKindId::ButtonBar;
}

const std::vector<std::string>* option_labels(const PageRow& row) {
  if (const auto* segmented = std::get_if<kinds::Segmented>(&row.kind)) return &segmented->options;
  if (const auto* radio = std::get_if<kinds::RadioList>(&row.kind)) return &radio->options;
  if (const auto* tabs = std::get_if<kinds::Tabs>(&row.kind)) return &tabs->tabs;
  return nullptr;
}

const std::vector<settings_model::RowButton>* list_entries(const PageRow& row) {
  if (const auto* list = std::get_if<kinds::ListItem>(&row.kind)) return &list->buttons;
  if (const auto* buttons = std::get_if<kinds::ButtonsRow>(&row.kind)) return &buttons->buttons;
  if (const auto* bar = std::get_if<kinds::ButtonBar>(&row.kind)) return &bar->buttons;
  return nullptr;
}

std::string joined(std::string_view first, std::string_view second) {
  std::string text(first);
  text += " \xC2\xB7 ";  // " · "
  text += second;
  return text;
}

// Builds the list of one state; every node goes through add, which moves its rectangle to the
// screen and marks the focused one.
class NodeListBuilder {
 public:
  NodeListBuilder(const SettingsWindowState& state, double origin_x, double origin_y)
      : state_(state), texts_(state_ui_tables(state)), origin_x_(origin_x), origin_y_(origin_y) {}

  std::vector<AccessibleNode> take() { return std::move(nodes_); }

  void add_dialog() {
    const ConfirmDialog& dialog = *state_.confirm_dialog;
    const ConfirmDialogLayout layout =
        confirm_dialog_layout(dialog, static_cast<float>(state_.client_width), static_cast<float>(state_.client_height),
                              state_.scale, state_.text_system, state_.layout.rtl);
    for (const AccessibleNode& node : confirm_dialog_nodes(dialog, layout, origin_x_, origin_y_)) nodes_.push_back(node);
  }

  void add_file_picker() {
    const FilePicker& picker = *state_.file_picker;
    const FilePickerLayout layout = file_picker_layout(static_cast<float>(state_.client_width),
                                                       static_cast<float>(state_.client_height), state_.scale);
    const bool field_has_focus = state_.file_picker_field && get_focus() == state_.file_picker_field;
    const auto nodes = file_picker_nodes(picker, layout, state_.scale, texts_, field_has_focus, origin_x_, origin_y_);
    nodes_.insert(nodes_.end(), nodes.begin(), nodes.end());
  }

  void add_navigation() {
    const std::size_t current = state_.current_page;
    for (const HitItem& item : state_.layout.frame_items) {
      if (item.kind != HitKind::NavHit || item.row >= state_.page_models.size()) continue;
      const auto& page = state_.page_models[item.row];
      add("section." + std::string(page.id), page.title, {},
          item.row == current ? localized_text(texts_, "a11y.selected") : std::string(), item.rect,
          kUiaButtonControlTypeId);
    }
  }

  void add_sheet() {
    if (!state_.layout.sheet_rect) return;
    add("sheet.dialog", page_title(), {}, {}, *state_.layout.sheet_rect, kUiaWindowControlTypeId);
  }

  void add_rows() {
    const std::vector<PageRow>* rows = current_page_rows(state_);
    if (rows == nullptr) return;
    items_by_row_.assign(rows->size(), {});
    for (const HitItem& item : state_.layout.items) {
      if (item.row < items_by_row_.size()) items_by_row_[item.row].push_back(&item);
    }
    const std::size_t laid_out = std::min(rows->size(), state_.layout.row_rects.size());
    for (std::size_t index = 0; index < laid_out; ++index) add_row((*rows)[index], index);
  }

  void add_caption_buttons() {
    const auto buttons = settings_uia::caption_button_nodes(state_.layout.caption_buttons, origin_x_, origin_y_,
                                                            state_.maximized, texts_);
    nodes_.insert(nodes_.end(), buttons.begin(), buttons.end());
  }

 private:
  std::string page_title() const {
    return state_.current_page < state_.page_models.size() ? state_.page_models[state_.current_page].title
                                                           : std::string();
  }

  void add(std::string id, std::string name, std::string help, std::string value, const Rect& rect,
           std::int32_t control_type) {
    const bool focused = state_.focused_item_id && *state_.focused_item_id == id;
    nodes_.push_back(AccessibleNode{std::move(id), std::move(name), std::move(help), std::move(value),
                                    {rect.x + origin_x_, rect.y + origin_y_, rect.width, rect.height}, control_type,
                                    focused});
  }

  // The row's first item of that kind and sub-index.
  const HitItem* item_of(std::size_t row, HitKind kind, std::optional<std::uint64_t> sub = std::nullopt) const {
    for (const HitItem* item : items_by_row_[row]) {
      if (item->kind == kind && (!sub || item->sub == *sub)) return item;
    }
    return nullptr;
  }

  void add_row(const PageRow& row, std::size_t index) {
    const RowKindId kind = settings_model::kind_id(row.kind);
    if (is_gallery_row(row.id)) {
      if (kind == RowKindId::Segmented) add_gallery(row, index);
      return;
    }
    const std::string key = settings_model::accessible_row_id(row, index);
    if (kind == RowKindId::WordPack) {
      add_word_pack(row, index, key);
      return;
    }
    add_row_node(row, index, key);
    if (index < state_.layout.tip_icons.size() && state_.layout.tip_icons[index]) {
      add("tip." + std::string(row.id), row.tip, {}, {}, *state_.layout.tip_icons[index], kUiaTextControlTypeId);
    }
    if (is_option_group(kind)) add_items(row, index, key, HitKind::OptionHit, *option_labels(row), kUiaRadioButtonControlTypeId);
    if (const HitItem* handle = item_of(index, HitKind::GripHit)) {
      // The help names the keys that move the phrase: "↑ … / ↓ …".
      add(key + ".handle", row.label,
          fill_placeholders("\xE2\x86\x91 {} / \xE2\x86\x93 {}",
                            {localized_text(texts_, "row.up"), localized_text(texts_, "row.down")}),
          {}, handle->rect, kUiaButtonControlTypeId);
    }
    if (is_list_kind(kind)) add_list_entries(row, index, key);
    if (const auto* bits = std::get_if<kinds::MaskChecks>(&row.kind)) {
      add_items(row, index, key, HitKind::MaskHit, bits->options, kUiaCheckBoxControlTypeId);
    }
    if (const auto* text_row = std::get_if<kinds::TextFieldButton>(&row.kind)) {
      if (const HitItem* button = item_of(index, HitKind::SideButtonHit, 0)) {
        add(std::string(text_row->button_id), text_row->button_label, {}, {}, button->rect, kUiaButtonControlTypeId);
      }
    }
  }

  void add_row_node(const PageRow& row, std::size_t index, const std::string& key) {
    const settings_model::RowValue value = window_row_value(state_, row.id);
    Rect rect = state_.layout.row_rects[index];
    for (const HitItem* item : items_by_row_[index]) {
      if (item->kind == HitKind::ShortcutHit || item->kind == HitKind::DropdownHit || item->kind == HitKind::FieldHit) {
        rect = item->rect;
        break;
      }
    }
    add(key, row.label.empty() ? page_title() : row.label, row.sub.empty() ? row.tip : row.sub,
        settings_uia::accessible_state_text(row.kind, value, texts_), rect,
        row.action ? kUiaButtonControlTypeId : row_node_control_type(row));
  }

  // One node per label that has an item of that kind, its id the item's focus id.
  void add_items(const PageRow& row, std::size_t index, const std::string& key, HitKind kind,
                 const std::vector<std::string>& labels, std::int32_t control_type) {
    for (std::uint64_t n = 0; n < labels.size(); ++n) {
      const HitItem* item = item_of(index, kind, n);
      if (item == nullptr) continue;
      if (auto id = row_item_focus_id(row, key, *item)) add(std::move(*id), labels[n], {}, {}, item->rect, control_type);
    }
  }

  void add_gallery(const PageRow& row, std::size_t index) {
    add(std::string(row.id), row.label, {}, {}, state_.layout.row_rects[index], kUiaGroupControlTypeId);
    nodes_.back().has_focus = false;
    const auto& options = std::get<kinds::Segmented>(row.kind).options;
    for (std::uint64_t n = 0; n < options.size(); ++n) {
      const auto key = settings_model::choice_option_text(row.id, n);
      const HitItem* item = item_of(index, HitKind::OptionHit, n);
      if (key && item != nullptr) add(std::string(*key), options[n], {}, {}, item->rect, kUiaRadioButtonControlTypeId);
    }
  }

  void add_list_entries(const PageRow& row, std::size_t index, const std::string& key) {
    const auto& entries = *list_entries(row);
    for (std::uint64_t n = 0; n < entries.size(); ++n) {
      if (const HitItem* item = item_of(index, HitKind::SideButtonHit, n)) {
        add(key + "." + std::to_string(n), joined(row.label, entries[n].label), {}, {}, item->rect,
            kUiaButtonControlTypeId);
      }
    }
  }

  // The pack's switch (codes 0 on, 1 off) is a check box; download, enable and remove are buttons.
  void add_word_pack(const PageRow& row, std::size_t index, const std::string& key) {
    const auto& buttons = std::get<kinds::WordPack>(row.kind).buttons;
    for (const HitItem* item : items_by_row_[index]) {
      if (item->kind != HitKind::ChipHit || item->sub >= buttons.size()) continue;
      auto id = row_item_focus_id(row, key, *item);
      if (!id) continue;
      const settings_model::PackButton& button = buttons[item->sub];
      const bool is_switch = button.op <= 1;
      add(std::move(*id), joined(row.label, button.label), row.sub,
          is_switch ? localized_text(texts_, button.op == 0 ? "a11y.on" : "a11y.off") : std::string(), item->rect,
          is_switch ? kUiaCheckBoxControlTypeId : kUiaButtonControlTypeId);
    }
  }

  const SettingsWindowState& state_;
  UiTables texts_;
  double origin_x_;
  double origin_y_;
  std::vector<AccessibleNode> nodes_;
  std::vector<std::vector<const HitItem*>> items_by_row_;
};

}  // namespace

std::vector<AccessibleNode> build_accessibility_nodes(const SettingsWindowState& state, double origin_x,
                                                      double origin_y) {
  NodeListBuilder builder(state, origin_x, origin_y);
  // A question stands in for everything under it, a picker for the page.
  if (state.confirm_dialog) {
    builder.add_dialog();
  } else if (state.file_picker) {
    builder.add_file_picker();
  } else {
    builder.add_navigation();
    builder.add_sheet();
    builder.add_rows();
  }
  builder.add_caption_buttons();
  return builder.take();
}

std::vector<AccessibleNode> root_accessibility_nodes(double origin_x, double origin_y) {
  auto state = window_state_cell().try_borrow();
  if (!state || !*state) return {};
  return build_accessibility_nodes(*state->get(), origin_x, origin_y);
}

}  // namespace tavn::settings_window
