// SPDX-License-Identifier: Apache-2.0
#include "sim/object_model_window.h"

#include <string_view>

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/accessible_objects.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn::sim {
namespace {

constexpr std::string_view kObjectModelClass = "TavnSimObjectModel";
constexpr std::uintptr_t kAnswerSubclass = 1;

// The windows' own procedure is DefWindowProc; the editor's answer comes from a subclass of this
// object's. Registered once for the process: a second model window uses the same class.
void register_class_once() {
  static const bool registered = register_class(WindowClass{std::string(kObjectModelClass), {}, 0});
  (void)registered;
}

WindowHandle make_window(std::uint32_t style, WindowHandle parent) {
  CreateWindowParams params;
  params.class_name = std::string(kObjectModelClass);
  params.title = "Tavn sim object model";
  params.style = style;
  params.width = 640;
  params.height = 480;
  params.parent = parent;
  return create_window_ex(params).value_or(WindowHandle{});
}

// The window system carries the answer as the object's IUnknown; the holder releases it.
std::intptr_t answer_with(WindowHandle window, ComPtr<com::IDispatch> application) {
  com::IUnknown* object = application.detach();
  return lresult_from_object(window, HandedOutObject(static_cast<void*>(object),
                                                     [](void* held) { static_cast<com::IUnknown*>(held)->Release(); }));
}

}  // namespace

ObjectModelWindow::ObjectModelWindow(ObjectModel& model) : model_(model) {
  register_class_once();
  // Not shown: a window with something to paint would leave WM_PAINT in the queue.
  frame_ = make_window(kWsPopup, {});
  editor_ = make_window(kWsChild, frame_);
  model_.set_reported_window(frame_.value);
  (void)set_window_subclass(
      editor_,
      [this](WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, std::uintptr_t,
             std::uintptr_t) -> std::intptr_t {
        if (message == kWmGetObject && lparam == kObjidNativeOm && answers_) {
          return answer_with(window, model_.application());
        }
        return def_subclass_proc(window, message, wparam, lparam);
      },
      kAnswerSubclass, 0);
}

ObjectModelWindow::~ObjectModelWindow() {
  // The editor goes with its frame.
  if (frame_.value != 0) (void)destroy_window(frame_);
}

void ObjectModelWindow::focus() {
  (void)set_active_window(frame_);
  (void)set_focus(editor_);
}

}  // namespace tavn::sim
