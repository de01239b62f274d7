// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts the about page's update jobs show: the catalog's, with this build's version filled in.
// A key the catalog lacks shows as itself.
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"

namespace tavn::settings_update {

// "msg.update.uptodate" with this build's version in its first "{}", or after one blank when the
// text has none.
std::string up_to_date_message(const UiTables& texts);

// "msg.update.available" filled in order with the newer release's version and this build's.
std::string available_message(const UiTables& texts, std::string_view release_version);

}  // namespace tavn::settings_update
