// SPDX-License-Identifier: Apache-2.0
#pragma once
// The row constructors every page builder uses: texts from the catalog by the row's id, a missing
// label showing its key and a missing optional text staying empty.
#include <string>
#include <string_view>

#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// The text of key, or empty when the catalog lacks it: for subs, tips and hints.
std::string optional_text(const UiTables& strings, std::string_view key);

// label "item.<id>" (else that key), sub / tip / hint from "item.<id>.sub" / ".tip" / ".hint".
PageRow make_row(const UiTables& strings, std::string_view id, RowKind kind);

// A Heading whose label comes from key (else the key) and tip from "<key>.tip"; callers that need
// another control replace the kind.
PageRow make_row_with_label(const UiTables& strings, std::string_view id, std::string_view key);

// The row with group_start set: it begins a new card.
PageRow starting_group(PageRow row);

// A try-out area with the texts of "item.ux.txt.tryout" under its own id: each page that has one
// gets its own field. It begins a card and carries the AI letters icon.
PageRow tryout_row(const UiTables& strings, std::string_view id);

// "about.licenses": the privacy policy and terms of service buttons.
PageRow legal_links_row(const UiTables& strings);

// A page's title and navigation entry: "sec.<id>", else that key.
std::string page_title(const UiTables& strings, std::string_view page_id);

// A page with its title, id and icon and no rows yet.
SettingsPage titled_page(const UiTables& strings, std::string_view page_id, IconKind icon);

}  // namespace tavn::settings_model
