// SPDX-License-Identifier: Apache-2.0
#pragma once
// The objects a window hands out through WM_GETOBJECT other than its UI Automation root (such as
// the automation object of its document, OBJID_NATIVEOM): LresultFromObject in the window
// procedure, ObjectFromLresult and AccessibleObjectFromWindow on the client's side.
//
// The window system does not look inside the object: it carries it as an opaque holder whose
// deleter gives up the reference the window handed out (a COM object's Release), so the window
// system needs no COM of its own and an answer nobody takes is still let go. For OBJID_NATIVEOM
// the holder points at the object's IUnknown and its deleter calls Release; the client asks that
// IUnknown for the interface it wants.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/window_system/message_loop.h"

namespace tavn {

using HandedOutObject = std::shared_ptr<void>;

// LresultFromObject: keeps the object for the window's client and answers the nonzero result the
// window procedure returns for WM_GETOBJECT; 0 (nothing to hand out) for a null object.
std::intptr_t lresult_from_object(WindowHandle window, HandedOutObject object);

// ObjectFromLresult: the object a window's answer stands for. Each answer is taken once, as
// Win32's are; null for a second take, an answer of another window or 0. Answers never taken go
// when their window does (at the next answer of any window).
HandedOutObject object_from_lresult(WindowHandle window, std::intptr_t lresult);

inline constexpr std::chrono::milliseconds kAccessibleObjectTimeout{2000};

// AccessibleObjectFromWindow's exchange: sends WM_GETOBJECT (wparam 0, lparam object_id) to the
// window and takes the object it answers with; null when it answers 0, is gone or does not answer
// in time. From the window's own thread the procedure runs directly.
HandedOutObject accessible_object_from_window(WindowHandle window, std::int32_t object_id,
                                              std::chrono::milliseconds timeout = kAccessibleObjectTimeout);

}  // namespace tavn
