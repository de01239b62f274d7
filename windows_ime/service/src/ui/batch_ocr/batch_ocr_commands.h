// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's commands: its buttons' clicks and the keys the dialog manager turns
// into commands.
#include <cstdint>

#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// code: the notification; anything but a click is ignored.
void batch_ocr_command(BatchOcrWindow& window, std::uint64_t id, std::uint32_t code);

}  // namespace tavn
