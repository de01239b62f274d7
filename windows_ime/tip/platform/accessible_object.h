// SPDX-License-Identifier: Apache-2.0
#pragma once
// AccessibleObjectFromWindow, for the native editor bridge: the automation object of the document
// an application's window hands out.
#include <cstdint>

#include "tip/com/unknown.h"

namespace tavn::tip {

// The object id asking a window for its document object model.
inline constexpr std::int32_t kObjidNativeOm = -16;

// The object the window answers WM_GETOBJECT with for object_id, as the interface iid (a reference
// for the caller in *out). E_FAIL and null when the window hands out nothing; the object's own
// QueryInterface failure when it lacks iid.
com::HRESULT accessible_object_from_window(std::uint64_t window, std::int32_t object_id, const com::IID& iid,
                                           void** out);

}  // namespace tavn::tip
