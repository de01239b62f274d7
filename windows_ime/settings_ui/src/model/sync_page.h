// SPDX-License-Identifier: Apache-2.0
#pragma once
// The "sync" page of the settings window.
#include <cstdint>
#include <string>

#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_sync_page(const UiTables& strings, const PageData& data);

// A backup's size as its row shows it: whole KB rounded down (at least 1) below 1 MiB, whole MB
// rounded half up below 1 GiB, GB with one decimal rounded half up beyond. Units are not
// translated.
std::string backup_size_text(std::uint64_t bytes);

}  // namespace tavn::settings_model
