// SPDX-License-Identifier: Apache-2.0
#pragma once
// How an edit reaches settings.json without undoing another writer: only the keys the editor
// changed are carried onto the record as read under the file's lock, and the two keys the service
// writes on its own (the input language, the status-bar position) always keep the file's values.
// The service's locked update and the settings program's save both apply edits this way.
#include "settings/settings.h"

namespace tavn {

// Copies into fresh every key in which edited differs from base (the record the editor started from).
void apply_changed_keys(Settings& fresh, const Settings& base, const Settings& edited);

// Sets record's input_language and status_bar_origin back to those of file: they have writers of
// their own, which a save of the other keys must not undo.
void keep_own_writer_keys(Settings& record, const Settings& file);

}  // namespace tavn
