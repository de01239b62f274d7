// SPDX-License-Identifier: Apache-2.0
#pragma once
// Including or leaving out one page: flipped in the shared job and saved to the job file.
#include <cstdint>

#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

void toggle_page_included(BatchOcrWindow& window, std::uint64_t index);

}  // namespace tavn
