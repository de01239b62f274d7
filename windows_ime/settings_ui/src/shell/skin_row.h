// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finding the row of the page model that offers one skin of the skin table: the appearance page's
// skin choice, whose options follow the table's order.
#include <cstddef>
#include <span>

#include "model/page_model.h"

namespace tavn::settings_shell {

// The first "skin" row whose options reach that index; none for an index past the skin table or
// when no such row is shown.
const settings_model::PageRow* skin_row_for_index(std::span<const settings_model::PageRow> rows, std::size_t index);

}  // namespace tavn::settings_shell
