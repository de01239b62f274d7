// SPDX-License-Identifier: Apache-2.0
// The focus id of a laid-out item: stable texts made from the page model alone, so that the focus
// survives every rebuild of the pages and the layout.
#include <string>

#include "model/choice_options.h"
#include "model/row_ids.h"
#include "window/focus_ids.h"
#include "window/focus_nav.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitKind;
using settings_model::PageRow;
using settings_model::RowKindId;

// Naming an item takes two steps: navigation entries and range checks are dealt with first, then
// the row's key and the item's kind decide the text. Depending on the kind, the id is the bare
// key, the key with a suffix or number, or a name that does not use the key at all. Kinds without
// a case of their own fall back to the bare key. An empty result means that the item has no focus
// id.
bool is_list_kind(RowKindId kind) {
  return kind == RowKindId::ListItem || kind == RowKindId::ButtonsRow || kind == RowKindId::ButtonBar;
}

// The name the word-pack job knows the button's operation by; none for a code it does not know.
std::optional<std::string_view> pack_action_name(std::uint8_t op) {
  switch (op) {
    case 2: return "download";
    case 4: return "remove";
    // These codes share one name, so the button keeps its id, and with it the focus, when its code
    // changes from one of them to another.
    case 0:
    case 1:
    case 3: return "enabled";
    default: return std::nullopt;
  }
}

std::optional<std::string> wordpack_button_id(const PageRow& row, std::uint64_t button) {
  const auto* pack = std::get_if<kinds::WordPack>(&row.kind);
  if (pack == nullptr || button >= pack->buttons.size()) return std::nullopt;
  const auto action = pack_action_name(pack->buttons[button].op);
  if (!action) return std::nullopt;
  // With lang "de", pack_id "core" and code 2 the id is "wordpack.de.core.download".
  return "wordpack." + pack->lang + "." + pack->pack_id + "." + std::string(*action);
}

std::optional<std::string> list_entry_id(const PageRow& row, std::string_view key, std::uint64_t entry) {
  const RowKindId kind = settings_model::kind_id(row.kind);
  // Entries are named by position: entry 3 under the key "words" is "words.3".
  if (is_list_kind(kind)) return std::string(key) + "." + std::to_string(entry);
  // Such a row names its button itself, so neither the key nor the entry number is used.
  if (const auto* text_row = std::get_if<kinds::TextFieldButton>(&row.kind)) return std::string(text_row->button_id);
  return std::nullopt;
}

}  // namespace

const std::vector<PageRow>* current_page_rows(const SettingsWindowState& state) {
  // Null when the current page has no model, which callers must check. The pointer leads into the
  // state and holds only while page_models is left unchanged.
  if (state.current_page >= state.page_models.size()) return nullptr;
  return &state.page_models[state.current_page].rows;
}

std::optional<std::string> row_item_focus_id(const PageRow& row, std::string_view key,
                                             const settings_layout::HitItem& item) {
  switch (item.kind) {
    case HitKind::SwitchHit:
      // A shortcut's switch needs a suffix because the bare key is what the default case gives to
      // other items of the row; without it the two would share one id.
      return settings_model::kind_id(row.kind) == RowKindId::Shortcut ? std::string(key) + ".enabled"
                                                                      : std::string(key);
    case HitKind::OptionHit:
      // An option with a text of its own in the model uses that; otherwise its number is added, as
      // in "theme.choice.2".
      if (const auto option = settings_model::choice_option_text(row.id, item.sub)) return std::string(*option);
      return std::string(key) + ".choice." + std::to_string(item.sub);
    case HitKind::MaskHit: return std::string(key) + ".bit." + std::to_string(item.sub);
    case HitKind::ChipHit: return wordpack_button_id(row, item.sub);
    case HitKind::SideButtonHit: return list_entry_id(row, key, item.sub);
    case HitKind::GripHit: return std::string(key) + ".handle";
    default: return std::string(key);
  }
}

std::optional<std::string> item_focus_id(const SettingsWindowState& state, const settings_layout::HitItem& item) {
  if (item.kind == HitKind::NavHit) {
    // For a navigation entry, item.row is an index into the pages rather than the current page's
    // rows, so it must be handled before the row lookup below.
    if (item.row >= state.page_models.size()) return std::nullopt;
    return "section." + std::string(state.page_models[item.row].id);
  }
  const std::vector<PageRow>* rows = current_page_rows(state);
  // The item and the state are passed separately, so a row number that no longer exists on the
  // current page gives no id.
  if (rows == nullptr || item.row >= rows->size()) return std::nullopt;
  const PageRow& row = (*rows)[item.row];
  return row_item_focus_id(row, settings_model::accessible_row_id(row, item.row), item);
}

}  // namespace tavn::settings_window
