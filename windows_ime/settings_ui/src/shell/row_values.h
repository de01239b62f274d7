// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rows of the settings pages joined to the settings record: a row's value read from a record,
// and a row's new value written into one with the answer whether the record changed, so the window
// saves its copy only then.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/row_value.h"
#include "settings/settings.h"

namespace tavn::settings_shell {

using settings_model::RowValue;

// The value a row shows; None for an id that is no row. Ids match byte for byte.
RowValue settings_row_value(const Settings& settings, std::string_view row_id);

// Writes the value into the record; true exactly when the record changed. A value the row does not
// take leaves the record as it was.
bool apply_settings_row(Settings& settings, std::string_view row_id, const RowValue& value);

// The action (its place in kShortcutActions) of a "key." row; none for any other id.
std::optional<std::size_t> shortcut_row_action(std::string_view row_id);

// Removes every entry equal to text, keeping the others in their order.
void remove_from_key_list(std::vector<std::string>& list, std::string_view text);

// A row that edits the record and the record key it edits ("recall" for the recall switches,
// "shortcuts" for the hot keys).
struct SettingsRowKey {
  std::string id;
  std::string_view key;
};

// Every row of the record's own rows ("offline_lang." only with the codes it takes), in page-free
// order: switches, choices, numbers, the base address, hot keys, encodings, offline languages.
std::vector<SettingsRowKey> settings_row_keys();

}  // namespace tavn::settings_shell
