// The recents list: painted from the window's state; its keys, pointer and scroll bar come with its input.
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/translation_paint.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {

std::intptr_t history_list_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
  TranslationWindowState* state = translation_parent_state(window);
  if (!state) return def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case kWmPaint: {
      const PaintStruct ps = begin_paint(window);
      paint_history_list(translation_paint_view(*state), ps.dc);
      end_paint(window, ps);
      return 0;
    }
    case kWmPrintClient:
      paint_history_list(translation_paint_view(*state), DeviceContext{static_cast<std::uint64_t>(wparam)});
      return 0;
    case kWmEraseBkgnd:
      return 1;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace tavn
