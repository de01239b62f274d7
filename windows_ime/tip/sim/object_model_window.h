// SPDX-License-Identifier: Apache-2.0
#pragma once
// An application window whose document has an object model, as a word processor's: a top-level
// frame with an editing child, the child answering WM_GETOBJECT for OBJID_NATIVEOM with the
// model's Application (handed over through the window system's LresultFromObject). The model
// names the frame as its "Hwnd" unless the test says otherwise. Both windows are made on the
// calling thread, never shown, and go with this object.
#include "platform/window_system/message_loop.h"
#include "sim/object_model.h"

namespace tavn::sim {

class ObjectModelWindow {
 public:
  explicit ObjectModelWindow(ObjectModel& model);
  ~ObjectModelWindow();
  ObjectModelWindow(const ObjectModelWindow&) = delete;
  ObjectModelWindow& operator=(const ObjectModelWindow&) = delete;

  WindowHandle frame() const { return frame_; }
  WindowHandle editor() const { return editor_; }
  // While false the editor answers 0, as an application without an object model.
  void set_answers_object_model(bool answers) { answers_ = answers; }
  // The frame active and in the foreground, the keyboard focus on the editor.
  void focus();

 private:
  ObjectModel& model_;
  WindowHandle frame_;
  WindowHandle editor_;
  bool answers_ = true;
};

}  // namespace tavn::sim
