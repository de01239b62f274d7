// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"
#include "ui/batch_ocr/batch_ocr_record.h"

namespace tavn {
namespace {

// Subclass procedure that adds hover tracking, tooltips and Enter handling to the window's
// buttons. Mouse messages update the hover state in the parent's record, which painting and the
// tooltip share; messages not answered here go on to the default procedure. The control's id
// arrives as ref_data.
constexpr std::intptr_t kRepeatBit = std::intptr_t{1} << 30;

// The icon-only buttons name themselves in a tooltip.
bool icon_button(std::uintptr_t id) { return id == kBatchMoveUpId || id == kBatchMoveDownId || id == kBatchRemoveId; }

void repaint(WindowHandle control) { (void)invalidate_rect(control, std::nullopt, false); }

// Windows sends the leave message once per request, so tracking is asked for again on each move.
// Repainting happens only when the hovered button changes, and then covers both the old and the
// new one.
void hover(BatchOcrWindow& window, WindowHandle control, std::uintptr_t id) {
  (void)track_mouse_event(kTmeLeave, control);
  if (window.hovered_button != control) {
    if (window.hovered_button) repaint(*window.hovered_button);
    repaint(control);
    window.hovered_button = control;
  }
  if (!icon_button(id)) return;
  if (const std::optional<WindowRect> anchor = get_window_rect(control)) {
    tooltip_show(*window.tooltip, window.hwnd, *anchor, window_text(control), batch_ocr_window_colors(window),
                 window.dpi);
  }
}

void leave(BatchOcrWindow& window, WindowHandle control) {
  window.hovered_button.reset();
  window.hover_row.reset();
  tooltip_hide(*window.tooltip);
  repaint(control);
}

}  // namespace

std::intptr_t batch_ocr_button_proc(WindowHandle control, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam, std::uintptr_t subclass_id, std::uintptr_t ref_data) {
  switch (message) {
    // The last message a window gets, so the subclass is removed here and the message still passed
    // down.
    case kWmNcDestroy: {
      (void)remove_window_subclass(control, subclass_id);
      return def_subclass_proc(control, message, wparam, lparam);
    }
    case kWmSetFocus:
    case kWmKillFocus:
      repaint(control);  // the focus ring
      break;
    case kWmGetDlgCode: {
      const std::intptr_t code = def_subclass_proc(control, message, wparam, lparam);
      // Claiming all keys for Enter keeps the dialog handling from taking it, so it reaches the
      // key-down case below.
      return wparam == kVkReturn ? code | kDlgcWantAllKeys : code;
    }
    case kWmKeyDown:
      // Bit 30 of lparam is set when the key was already down, so holding Enter clicks once.
      // Repeats and disabled buttons fall through to the default procedure.
      if (wparam == kVkReturn && (lparam & kRepeatBit) == 0 && is_window_enabled(control)) {
        (void)send_message(control, kBmClick, 0, 0);
        return 0;
      }
      break;
    case kWmMouseMove:
      // The parent may have no record, in which case the move is only passed on.
      if (BatchOcrWindow* window = batch_ocr_parent_record(control)) hover(*window, control, ref_data);
      break;
    case kWmMouseLeave:
      if (BatchOcrWindow* window = batch_ocr_parent_record(control)) leave(*window, control);
      break;
    default:
      break;
  }
  return def_subclass_proc(control, message, wparam, lparam);
}

}  // namespace tavn
