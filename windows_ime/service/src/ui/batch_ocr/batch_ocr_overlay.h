// SPDX-License-Identifier: Apache-2.0
#pragma once
// The confirmation card's controls: shown, hidden and focused as the record's overlay says.
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

void apply_overlay(BatchOcrWindow& window);

}  // namespace tavn
