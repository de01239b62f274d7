// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings the pages read through their page data: copied before every rebuild so that the
// builders never see the settings record itself.
#include <cstdint>

#include "model/page_data.h"
#include "settings/settings.h"

namespace tavn::settings_window {

// offline_mode, key_sound, bo_layout and the input language (none when its code is no language)
// from the settings; the system's interface language as given.
void copy_page_settings(const Settings& settings, std::uint16_t system_ui_language, settings_model::PageData& data);

}  // namespace tavn::settings_window
