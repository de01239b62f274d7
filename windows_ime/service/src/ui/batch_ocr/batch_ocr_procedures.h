// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's own procedures: the top-level window's and the subclass of its buttons
// and labels, with the hit test that lets the borderless window be moved and sized.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// point in screen pixels inside or on window; borders dpi / 16 wide, caption band 40 × dpi / 96.
std::intptr_t batch_ocr_hit_test(WindowRect window, WindowPoint point, std::uint32_t dpi);

// The card goes: the controls follow at the refresh, the layout after it.
void dismiss_batch_ocr_card(BatchOcrWindow& window);

// WM_CLOSE: closes the card when one is up, else stops the job's run and hides the window.
void close_batch_ocr_window(BatchOcrWindow& window);

std::intptr_t batch_ocr_window_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

// Subclass id 1; ref_data is the control's id.
std::intptr_t batch_ocr_button_proc(WindowHandle control, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam, std::uintptr_t subclass_id, std::uintptr_t ref_data);

}  // namespace tavn
