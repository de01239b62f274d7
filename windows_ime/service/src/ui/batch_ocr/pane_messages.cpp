// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/pane_messages.h"

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "ui/batch_ocr/batch_ocr_record.h"

namespace tavn {

// Answers the messages both panes treat alike and leaves the rest to the given handler. The window
// record is looked up through the parent for each message, so neither paint nor handle runs
// without one.
std::intptr_t dispatch_batch_pane(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam, BatchPanePainter paint, BatchPaneHandler handle) {
  BatchOcrWindow* window = batch_ocr_parent_record(pane);
  if (!window) return def_window_proc(pane, message, wparam, lparam);
  switch (message) {
    case kWmEraseBkgnd:
      // A nonzero answer tells Windows the background is dealt with, which avoids a flash before
      // the painting.
      return 1;
    case kWmGetDlgCode:
      return kDlgcWantArrows | kDlgcWantChars;
    case kWmPaint: {
      const PaintStruct ps = begin_paint(pane);
      paint(*window, ps.dc);
      end_paint(pane, ps);
      return 0;
    }
    case kWmPrintClient:
      paint(*window, DeviceContext{static_cast<std::uint64_t>(wparam)});
      return 0;
    case kWmLButtonUp:
      (void)release_capture();
      return 0;
    default:
      return handle(*window, pane, message, wparam, lparam);
  }
}

std::int32_t wheel_delta(std::uintptr_t wparam) {
  // The signed cast gives backward turns their sign: a high word of 0xFF88 becomes -120, not
  // 65416.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFFU));
}

}  // namespace tavn
