// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the install may still go where the page's offer came from: online, and the same API
// base. The user may have changed either after the page showed the release.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace tavn::settings_update {

inline constexpr std::string_view kUpdateSourceChanged = "更新来源已变更或当前处于单机模式";

// The settings as the file holds them now (read under the file's lock).
using SettingsRead = std::function<Settings()>;

// None when offline mode is off and the settings' API base equals api_base byte for byte, else
// kUpdateSourceChanged.
std::optional<std::string> update_source_unchanged(std::string_view api_base, const SettingsRead& read_settings);

}  // namespace tavn::settings_update
