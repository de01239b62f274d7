// SPDX-License-Identifier: Apache-2.0
#pragma once
// The stable key of a page row, which focus and accessibility ids start with: the row's id, or for
// a row made from a data item (id "dyn.row") one made of its place and its texts, so that two such
// rows differ and a rebuild of the same content keeps the key.
#include <cstdint>
#include <string>

#include "model/page_model.h"

namespace tavn::settings_model {

inline constexpr std::string_view kDataRowId = "dyn.row";

// row.id for ordinary rows; "dyn.row.<index>.<hash>" for data rows, hash the SipHash-1-3 under the
// all-zero key of label, 0xFF, sub, 0xFF, in lower-case hex without leading zeros.
std::string accessible_row_id(const PageRow& row, std::uint64_t index);

}  // namespace tavn::settings_model
