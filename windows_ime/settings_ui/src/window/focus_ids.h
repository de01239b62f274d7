// SPDX-License-Identifier: Apache-2.0
#pragma once
// The focus id of an item of a row whose stable key the caller has made already: the focus list
// makes each row's key once for all its items.
#include <optional>
#include <string>
#include <string_view>

#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_window {

// Not for navigation entries, which are named by their page.
std::optional<std::string> row_item_focus_id(const settings_model::PageRow& row, std::string_view key,
                                             const settings_layout::HitItem& item);

}  // namespace tavn::settings_window
