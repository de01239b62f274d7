// SPDX-License-Identifier: Apache-2.0
#include "sim/document_windows.h"

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::sim {
namespace {

WindowProc own_class_procedure(std::shared_ptr<std::map<std::uint64_t, DocumentProcedure>> procedures) {
  return [procedures](WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                      std::intptr_t lparam) -> std::intptr_t {
    if (message == kWmNcDestroy) {
      procedures->erase(window.value);
    } else if (const auto found = procedures->find(window.value); found != procedures->end() && found->second) {
      // A copy: what it does may destroy the window, which erases its entry.
      const DocumentProcedure procedure = found->second;
      if (const std::optional<std::intptr_t> answer = procedure(message, wparam, lparam)) return *answer;
    }
    return def_window_proc(window, message, wparam, lparam);
  };
}

}  // namespace

DocumentWindows::~DocumentWindows() {
  destroy_all();
  if (registered_own_class_) (void)unregister_class(kSimDocumentClass);
}

void DocumentWindows::destroy_all() {
  // destroy_window answers false for one the test destroyed already.
  const std::vector<WindowHandle> made = std::move(made_);
  made_.clear();
  for (const WindowHandle window : made) (void)destroy_window(window);
}

std::optional<WindowHandle> DocumentWindows::create(std::string_view class_name, DocumentProcedure procedure,
                                                    bool in_frame) {
  // Once for the host; a class left registered by someone else serves as well.
  if ((class_name.empty() || in_frame) && !registered_own_class_) {
    registered_own_class_ =
        register_class(WindowClass{std::string(kSimDocumentClass), own_class_procedure(procedures_), 0});
  }
  const bool own_class = class_name.empty();
  if (own_class) class_name = kSimDocumentClass;
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.title = "Tavn sim document";
  // Not shown: a window with something to paint would leave WM_PAINT in the queue of every test.
  params.style = kWsPopup;
  params.width = 640;
  params.height = 480;
  if (in_frame) {
    CreateWindowParams frame = params;
    frame.class_name = std::string(kSimDocumentClass);
    const std::optional<WindowHandle> made_frame = create_window_ex(frame);
    if (!made_frame) return made_frame;
    made_.push_back(*made_frame);
    params.style = kWsChild;
    params.parent = *made_frame;
  }
  const std::optional<WindowHandle> made = create_window_ex(params);
  if (!made) return made;
  made_.push_back(*made);
  if (own_class && procedure) (*procedures_)[made->value] = std::move(procedure);
  return made;
}

}  // namespace tavn::sim
