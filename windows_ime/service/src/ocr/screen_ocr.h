// SPDX-License-Identifier: Apache-2.0
#pragma once
// The screen OCR of the service: the dimmed overlay over every monitor for the selection, the
// region copied from the screen, recognised as recognize_capture_image does.
#include <memory>

#include "ocr/session_capture.h"

namespace tavn {

std::shared_ptr<ScreenOcr> system_screen_ocr();

}  // namespace tavn
