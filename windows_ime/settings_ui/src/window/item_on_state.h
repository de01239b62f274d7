// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a laid-out item reads as on to a screen reader's toggle query, from the row and the
// value the window shows for it.
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::settings_window {

// A switch is on for true or any text but "Off"; an option when it is the chosen one; a bit
// option when its bit (taken modulo 64) is set; a word-pack button when it is the "disable" one
// (code 0, shown while the pack is on). Every other item is off.
bool item_is_on(const settings_layout::HitItem& item, const settings_model::PageRow& row,
                const settings_model::RowValue& value);

}  // namespace tavn::settings_window
