// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's drop target: counted the way OLE counts its objects, so that
// RegisterDragDrop keeps it alive while the window is registered and it goes when the last
// reference is given back.
#include <atomic>
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/ole_drag_drop.h"

namespace tavn::settings_window {

class SettingsDropTarget final : public DropTarget {
 public:
  // One reference, the caller's.
  static SettingsDropTarget* create(WindowHandle window);
  std::uint32_t add_ref() override;
  std::uint32_t release() override;
  HResult drag_enter(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen,
                     std::uint32_t* effect) override;
  HResult drag_over(std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) override;
  HResult drag_leave() override;
  HResult drop(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) override;
  WindowHandle window() const { return window_; }
  // Whether the data dragged now carries files: set on entering, cleared on leaving and dropping.
  bool has_files() const { return has_files_; }
  void set_has_files(bool files) { has_files_ = files; }
  // How many live on this process, so that a test sees the last reference free one.
  static std::uint64_t live_targets();

 private:
  explicit SettingsDropTarget(WindowHandle window) : window_(window) {}
  ~SettingsDropTarget() = default;
  std::atomic<std::uint32_t> references_{1};
  WindowHandle window_;
  bool has_files_ = false;
};

}  // namespace tavn::settings_window
