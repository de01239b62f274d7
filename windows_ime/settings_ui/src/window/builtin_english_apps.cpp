// SPDX-License-Identifier: Apache-2.0
#include "window/builtin_english_apps.h"

#include "quirks/quirks.h"

namespace tavn::settings_window {

std::vector<std::string> passthrough_app_names(std::string_view quirks_json) {
  std::vector<std::string> names;
  const auto table = load_quirks(quirks_json);
  if (!table) return names;
  for (const auto& [name, quirk] : table->apps) {
    if (quirk.passthrough) names.push_back(name);
  }
  return names;
}

std::vector<std::string> builtin_english_apps() { return passthrough_app_names(kBuiltinQuirksJson); }

}  // namespace tavn::settings_window
