#pragma once
// The application's top-level windows, one per document, made on the calling (test) thread in
// the window-system stand-in, so that focus, foreground, GetGUIThreadInfo and subclassing are the
// stand-in's own. They go with this object unless the test destroyed them first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn::sim {

// The window a new document is shown in: a class the test registered, or (empty) the sim's own
// class, whose procedure is DefWindowProc. A transitory document is a short-lived one, such as a
// field of a dialog: its context's static status has TF_SS_TRANSITORY.
struct DocumentWindow {
  std::string class_name;
  bool transitory = false;
};

inline constexpr std::string_view kSimDocumentClass = "TavnSimDocument";

class DocumentWindows {
 public:
  DocumentWindows() = default;
  DocumentWindows(const DocumentWindows&) = delete;
  DocumentWindows& operator=(const DocumentWindows&) = delete;
  // Destroys the windows still alive, then unregisters the sim's class if it registered it.
  ~DocumentWindows();

  // Destroys every window still alive.
  void destroy_all();
  // A top-level window of the class (never shown); none when no class of that name is registered.
  std::optional<WindowHandle> create(std::string_view class_name);

 private:
  bool registered_own_class_ = false;
  std::vector<WindowHandle> made_;
};

}  // namespace tavn::sim
