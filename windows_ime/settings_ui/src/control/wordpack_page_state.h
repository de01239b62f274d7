// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the word packs page shows of a word-pack reply: the packs offered and installed, and the
// hot-word count line beside the automatic-update switch.
#include <string>

#include "control/wordpack_snapshot.h"
#include "model/page_records.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// The cloud list becomes the catalog (none stays none) and the installed packs follow in order.
// A negative entry count, which no pack can have, shows as 0.
settings_model::WordPackState word_pack_state(const Snapshot& snapshot);

// "wordpack.entry_count" filled with the hot-word count when there is a snapshot, the setting is
// on, the service has hot words enabled and a hot-word state; otherwise empty.
std::string hotwords_line(const UiTables& strings, const Snapshot* snapshot, bool setting_on);

}  // namespace tavn::settings_control
