// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's top-level windows, one per document, made on the calling (test) thread in
// the window-system stand-in, so that focus, foreground, GetGUIThreadInfo and subclassing are the
// stand-in's own. They go with this object unless the test destroyed them first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn::sim {

// The window a new document is shown in: a class the test registered, or (empty) the sim's own
// class, whose windows answer through the application (DocumentProcedure). A transitory document is a short-lived one, such as a
// field of a dialog: its context's static status has TF_SS_TRANSITORY.
struct DocumentWindow {
  std::string class_name;
  bool transitory = false;
  // A child of an application frame, as an editor control is: its notifications go to the frame.
  bool in_frame = false;
};

inline constexpr std::string_view kSimDocumentClass = "TavnSimDocument";

// The application's answer to a message of one of its document windows; none: DefWindowProc.
using DocumentProcedure = std::function<std::optional<std::intptr_t>(std::uint32_t, std::uintptr_t, std::intptr_t)>;

class DocumentWindows {
 public:
  DocumentWindows() = default;
  DocumentWindows(const DocumentWindows&) = delete;
  DocumentWindows& operator=(const DocumentWindows&) = delete;
  // Destroys the windows still alive, then unregisters the sim's class if it registered it.
  ~DocumentWindows();

  // Destroys every window still alive.
  void destroy_all();
  // A window of the class (never shown), top-level or the child of a frame of the sim's own class;
  // none when no class of that name is registered. A window of the sim's own class answers through
  // procedure until it is destroyed.
  std::optional<WindowHandle> create(std::string_view class_name, DocumentProcedure procedure = {},
                                     bool in_frame = false);
  // A live window of the sim's own class made here: one the application answers for.
  bool is_own_window(WindowHandle window) const { return procedures_->contains(window.value); }

 private:
  using Procedures = std::map<std::uint64_t, DocumentProcedure>;

  bool registered_own_class_ = false;
  // Shared with the class's procedure, which looks each window up in it.
  std::shared_ptr<Procedures> procedures_ = std::make_shared<Procedures>();
  std::vector<WindowHandle> made_;
};

}  // namespace tavn::sim
