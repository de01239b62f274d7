// SPDX-License-Identifier: Apache-2.0
#pragma once
// OLE for drag and drop: OleInitialize and OleUninitialize (counted per thread, each join also a
// COM apartment join as OLE makes it), RegisterDragDrop and RevokeDragDrop, which keep which
// window takes drops through which drop-target object, and DragAcceptFiles, which marks a window
// as taking dropped files (WS_EX_ACCEPTFILES). Nothing is dragged on this desktop yet: the records
// are what a test reads.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// The reference counting of IDropTarget: RegisterDragDrop takes a reference of its own and
// RevokeDragDrop gives it back.
struct DragDataObject;

class DropTarget {
 public:
  virtual std::uint32_t add_ref() = 0;
  virtual std::uint32_t release() = 0;
  // IDropTarget's drag calls; a target that takes nothing answers them with no effect.
  virtual HResult drag_enter(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen,
                             std::uint32_t* effect);
  virtual HResult drag_over(std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect);
  virtual HResult drag_leave();
  virtual HResult drop(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect);

 protected:
  ~DropTarget() = default;
};

inline constexpr HResult kDragDropENotRegistered = static_cast<HResult>(0x80040100U);
inline constexpr HResult kDragDropEAlreadyRegistered = static_cast<HResult>(0x80040101U);
inline constexpr HResult kDragDropEInvalidHwnd = static_cast<HResult>(0x80040102U);
inline constexpr HResult kEOutOfMemory = static_cast<HResult>(0x8007000EU);

// S_OK the first time on a thread, S_FALSE while it is joined already; a scripted failure
// (FailingCall::OleInitialize), or the COM join failing, is answered as it is and counts nothing.
HResult ole_initialize();
// Undoes one successful ole_initialize of this thread; nothing on a thread without one.
void ole_uninitialize();
// How many joins the calling thread holds (tests).
int ole_initialize_depth();

// DRAGDROP_E_INVALIDHWND for a window that is gone, E_INVALIDARG for no target, E_OUTOFMEMORY on
// a thread without OLE (as Windows answers it), DRAGDROP_E_ALREADYREGISTERED for a window that has
// one, a scripted failure (FailingCall::RegisterDragDrop) as it is; else S_OK and the target's
// reference taken.
HResult register_drag_drop(WindowHandle window, DropTarget* target);
// DRAGDROP_E_NOTREGISTERED for a window without one; else S_OK and the reference given back.
HResult revoke_drag_drop(WindowHandle window);
// How many RevokeDragDrop calls the process has made, refused ones included (tests).
std::uint64_t revoke_drag_drop_calls();
// The window's registered target; none when it has none.
std::optional<DropTarget*> registered_drop_target(WindowHandle window);

struct DropRegistration {
  WindowHandle window;
  DropTarget* target = nullptr;
  bool registered = true;  // false: a revoke
  friend bool operator==(const DropRegistration&, const DropRegistration&) = default;
};
// Every successful register and revoke, in order (tests).
std::vector<DropRegistration> drop_registration_log();
void clear_drop_registration_log();

// DragAcceptFiles: sets or clears WS_EX_ACCEPTFILES; nothing for a window that is gone.
void drag_accept_files(WindowHandle window, bool accept);
bool accepts_dropped_files(WindowHandle window);

}  // namespace tavn
