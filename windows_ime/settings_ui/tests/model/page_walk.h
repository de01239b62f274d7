// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading built pages in tests: their ids, their rows' ids and kinds, and every text a page shows.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model::testing {

// The built-in catalog's English texts over its Chinese ones, as the window uses them.
inline UiTables real_english() { return ui_string_tables(UiLanguage::En); }

// label, sub, tip and hint.
inline std::array<std::string, 4> texts_of(const PageRow& row) { return {row.label, row.sub, row.tip, row.hint}; }

inline std::vector<std::string_view> ids_of(const PageModel& pages) {
  std::vector<std::string_view> ids;
  for (const SettingsPage& page : pages) ids.push_back(page.id);
  return ids;
}

inline std::vector<std::string_view> row_ids_of(const SettingsPage& page) {
  std::vector<std::string_view> ids;
  for (const PageRow& row : page.rows) ids.push_back(row.id);
  return ids;
}

inline std::vector<RowKindId> row_kinds_of(const SettingsPage& page) {
  std::vector<RowKindId> kinds;
  for (const PageRow& row : page.rows) kinds.push_back(kind_id(row.kind));
  return kinds;
}

// The 1-based positions of the rows that begin a card.
inline std::vector<std::size_t> group_starts_of(const SettingsPage& page) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    if (page.rows[i].group_start) starts.push_back(i + 1);
  }
  return starts;
}

// The option texts of a choice row; empty for other kinds.
inline std::vector<std::string> options_of(const PageRow& row) {
  if (const auto* d = std::get_if<row_kind::Dropdown>(&row.kind)) return d->options;
  if (const auto* s = std::get_if<row_kind::Segmented>(&row.kind)) return s->options;
  if (const auto* r = std::get_if<row_kind::RadioList>(&row.kind)) return r->options;
  if (const auto* m = std::get_if<row_kind::MaskChecks>(&row.kind)) return m->options;
  return {};
}

inline std::vector<RowButton> buttons_of(const PageRow& row) {
  if (const auto* b = std::get_if<row_kind::ButtonsRow>(&row.kind)) return b->buttons;
  if (const auto* b = std::get_if<row_kind::ButtonBar>(&row.kind)) return b->buttons;
  if (const auto* b = std::get_if<row_kind::ListItem>(&row.kind)) return b->buttons;
  return {};
}

// Every text of the page that comes from a catalog lookup by a key: the title, row labels, choice
// options and button labels (word-pack and text-field buttons included). Optional texts (sub, tip,
// hint) stay empty when missing, so they are not walked.
inline void for_each_keyed_text(const SettingsPage& page, const std::function<void(const std::string&)>& visit) {
  visit(page.title);
  for (const PageRow& row : page.rows) {
    visit(row.label);
    for (const std::string& option : options_of(row)) visit(option);
    for (const RowButton& button : buttons_of(row)) visit(button.label);
    if (const auto* field = std::get_if<row_kind::TextFieldButton>(&row.kind)) visit(field->button_label);
    if (const auto* pack = std::get_if<row_kind::WordPack>(&row.kind)) {
      for (const PackButton& button : pack->buttons) visit(button.label);
    }
  }
}

}  // namespace tavn::settings_model::testing
