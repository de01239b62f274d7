// SPDX-License-Identifier: Apache-2.0
// The "STATIC" class: a text that lets the mouse through unless SS_NOTIFY asks for STN_CLICKED; an
// owner-drawn one has its parent draw it. register_system_controls registers the three classes.
#include "platform/window_system/control_support.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace window_system {
namespace {

struct StaticState {
  FontHandle font;  // only the control's own thread reads or writes it
};

ControlStates<StaticState>& statics() {
  static auto* const states = new ControlStates<StaticState>;
  return *states;
}

bool owner_drawn(WindowHandle control) { return (control_style(control) & kSsTypeMask) == kSsOwnerDraw; }
bool notifies(WindowHandle control) { return (control_style(control) & kSsNotify) != 0; }

std::intptr_t static_message(WindowHandle control, StaticState& state, std::uint32_t message, std::uintptr_t wparam,
                             std::intptr_t lparam) {
  switch (message) {
    case kWmNcHitTest:
      if (!notifies(control)) return kHtTransparent;
      return def_window_proc(control, message, wparam, lparam);
    case kWmLButtonDown:
      if (notifies(control)) notify_parent(control, kStnClicked);
      return 0;
    case kWmSetText: {
      const std::intptr_t result = def_window_proc(control, message, wparam, lparam);
      (void)invalidate_rect(control, std::nullopt, false);
      return result;
    }
    case kWmEnable:
      (void)invalidate_rect(control, std::nullopt, false);
      return 0;
    case kWmSetFont:
      state.font = FontHandle{static_cast<std::uint64_t>(wparam)};
      if (lparam != 0) (void)invalidate_rect(control, std::nullopt, false);
      return 0;
    case kWmGetFont:
      return static_cast<std::intptr_t>(state.font.value);
    case kWmPaint: {
      if (!owner_drawn(control)) return def_window_proc(control, message, wparam, lparam);
      const PaintStruct paint = begin_paint(control);
      ask_parent_to_draw(control, kOdtStatic, kOdaDrawEntire, is_window_enabled(control) ? 0U : kOdsDisabled,
                         paint.dc);
      end_paint(control, paint);
      return 0;
    }
    default:
      return def_window_proc(control, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t static_procedure(WindowHandle control, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (message == kWmNcCreate) (void)statics().make(control);
  if (message == kWmNcDestroy) statics().drop(control);
  const auto state = statics().find(control);
  if (!state) return def_window_proc(control, message, wparam, lparam);
  return static_message(control, *state, message, wparam, lparam);
}

}  // namespace window_system

void register_system_controls() {
  // register_class refuses a name it has, so calling again, from any thread, changes nothing.
  (void)register_class(WindowClass{std::string(kEditClass), window_system::edit_procedure, 0});
  (void)register_class(WindowClass{std::string(kButtonClass), window_system::button_procedure, 0});
  (void)register_class(WindowClass{std::string(kStaticClass), window_system::static_procedure, 0});
}

}  // namespace tavn
