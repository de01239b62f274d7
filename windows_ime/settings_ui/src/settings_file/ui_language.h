// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's interface language: the one process-wide value every catalog lookup
// without a language of its own reads.
#include "settings/settings_values.h"

namespace tavn::settings_file {

// Stores language under the value's lock. A lock left broken by a thread that failed while holding
// it stores nothing: the value it guards may be half-written, and the lookups then follow the system.
void set_ui_language(UiLanguage language);

}  // namespace tavn::settings_file
