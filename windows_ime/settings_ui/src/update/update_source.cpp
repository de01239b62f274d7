// SPDX-License-Identifier: Apache-2.0
#include "update/update_source.h"

namespace tavn::settings_update {

std::optional<std::string> update_source_unchanged(std::string_view api_base, const SettingsRead& read_settings) {
  const Settings settings = read_settings();
  if (!settings.offline_mode && settings.api_base_url == api_base) return std::nullopt;
  return std::string(kUpdateSourceChanged);
}

}  // namespace tavn::settings_update
