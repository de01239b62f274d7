// SPDX-License-Identifier: Apache-2.0
#include "model/page_rows.h"

#include <string>
#include <utility>

namespace tavn::settings_model {
namespace {

// Builds the catalog key for one text of a row: id "about.licenses" with suffix ".tip" gives
// "item.about.licenses.tip". Without a suffix the result is the label's key.
std::string item_key(std::string_view id, std::string_view suffix = {}) {
  std::string key = "item.";
  key.append(id);
  key.append(suffix);
  return key;
}

}  // namespace

// Absent keys leave the text empty rather than showing the key.
std::string optional_text(const UiTables& strings, std::string_view key) {
  return std::string(lookup_text(strings.table, strings.fallback, key).value_or(std::string_view{}));
}

// The label goes through localized_text and the other three through optional_text, so a gap in the
// catalog shows up only in the label.
PageRow make_row(const UiTables& strings, std::string_view id, RowKind kind) {
  PageRow row;
  row.label = localized_text(strings, item_key(id));
  row.sub = optional_text(strings, item_key(id, ".sub"));
  row.tip = optional_text(strings, item_key(id, ".tip"));
  row.hint = optional_text(strings, item_key(id, ".hint"));
  row.kind = std::move(kind);
  row.id = id;
  return row;
}

PageRow make_row_with_label(const UiTables& strings, std::string_view id, std::string_view key) {
  PageRow row;
  row.label = localized_text(strings, key);
  // The tip's key extends key as given, without the "item." prefix that make_row adds:
  // "sec.phrase" leads to "sec.phrase.tip".
  row.tip = optional_text(strings, std::string(key) + ".tip");
  row.kind = row_kind::Heading{};
  row.id = id;
  return row;
}

// Takes the row by value and returns it, so it can wrap a builder call directly, as in
// starting_group(make_row(...)).
PageRow starting_group(PageRow row) {
  row.group_start = true;
  return row;
}

PageRow tryout_row(const UiTables& strings, std::string_view id) {
  PageRow row = starting_group(make_row(strings, "ux.txt.tryout", row_kind::TryOut{}));
  // Must follow make_row, which has just set the id to "ux.txt.tryout", the name its texts were
  // looked up by.
  row.id = id;
  row.icon = IconKind::AiLetters;
  return row;
}

PageRow legal_links_row(const UiTables& strings) {
  // Both kinds carry no payload, as the one-argument RowAction constructor demands; it aborts for
  // any other kind.
  row_kind::ButtonsRow links{
      .buttons = {RowButton{localized_text(strings, "item.welcome.privacy"), RowAction(RowActionKind::OpenPrivacy)},
                  RowButton{localized_text(strings, "item.welcome.terms"), RowAction(RowActionKind::OpenTerms)}},
      .with_switch = false,
  };
  return make_row(strings, "about.licenses", std::move(links));
}

std::string page_title(const UiTables& strings, std::string_view page_id) {
  return localized_text(strings, "sec." + std::string(page_id));
}

// The page builder appends the rows afterwards, in the order they are to stand.
SettingsPage titled_page(const UiTables& strings, std::string_view page_id, IconKind icon) {
  return SettingsPage{.title = page_title(strings, page_id), .rows = {}, .id = page_id, .icon = icon};
}

}  // namespace tavn::settings_model
