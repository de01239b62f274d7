// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_edit.h"

namespace tavn {

void apply_changed_keys(Settings& fresh, const Settings& base, const Settings& edited) {
#define TAVN_CHANGED_KEY(key) \
  if (!(edited.key == base.key)) fresh.key = edited.key;
  TAVN_SETTINGS_KEYS(TAVN_CHANGED_KEY)
#undef TAVN_CHANGED_KEY
}

void keep_own_writer_keys(Settings& record, const Settings& file) {
  record.input_language = file.input_language;
  record.status_bar_origin = file.status_bar_origin;
}

}  // namespace tavn
