// SPDX-License-Identifier: Apache-2.0
#include "platform/accessible_object.h"

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/accessible_objects.h"

namespace tavn::tip {

static_assert(kObjidNativeOm == tavn::kObjidNativeOm);

com::HRESULT accessible_object_from_window(std::uint64_t window, std::int32_t object_id, const com::IID& iid,
                                           void** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = nullptr;
  const HandedOutObject object = tavn::accessible_object_from_window(WindowHandle{window}, object_id);
  if (!object) return com::E_FAIL;
  // The window system carries a COM answer as its IUnknown; the holder releases that reference.
  return static_cast<com::IUnknown*>(object.get())->QueryInterface(iid, out);
}

}  // namespace tavn::tip
