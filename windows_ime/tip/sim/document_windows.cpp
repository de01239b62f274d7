#include "sim/document_windows.h"

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::sim {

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

std::optional<WindowHandle> DocumentWindows::create(std::string_view class_name) {
  if (class_name.empty()) {
    class_name = kSimDocumentClass;
    // Once for the host; a class left registered by someone else serves as well.
    if (!registered_own_class_) registered_own_class_ = register_class(WindowClass{std::string(kSimDocumentClass), {}, 0});
  }
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.title = "Tavn sim document";
  // Not shown: a window with something to paint would leave WM_PAINT in the queue of every test.
  params.style = kWsPopup;
  params.width = 640;
  params.height = 480;
  const std::optional<WindowHandle> made = create_window_ex(params);
  if (made) made_.push_back(*made);
  return made;
}

}  // namespace tavn::sim
