// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_view.h"

#include <algorithm>

namespace tavn {

std::uint64_t included_count(const BatchOcrView& view) {
  return static_cast<std::uint64_t>(
      std::ranges::count_if(view.rows, [](const BatchOcrViewRow& row) { return row.included; }));
}

}  // namespace tavn
