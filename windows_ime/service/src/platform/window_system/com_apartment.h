// SPDX-License-Identifier: Apache-2.0
#pragma once
// CoInitializeEx (apartment-threaded) and CoUninitialize, counted per thread as COM counts them,
// and CoCreateInstance of the accessible-property service (CLSID_AccPropServices).
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// S_OK the first time on a thread, S_FALSE while it is joined already; a scripted failure
// (FailingCall::CoInitialize) is answered as it is, and counts nothing.
HResult co_initialize_apartment();
// Undoes one successful co_initialize_apartment of this thread.
void co_uninitialize();
// How many joins the calling thread holds (tests).
int com_apartment_depth();

// IAccPropServices: the window annotations of accessible_props.h through a service object, as a
// program reaches them on Windows. Releasing the object changes no annotation.
class AccPropServices {
 public:
  AutomationResult<void> set_hwnd_prop(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                       const AccPropertyId& property, std::int32_t value) const;
  AutomationResult<void> set_hwnd_prop_str(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                           const AccPropertyId& property, std::string value) const;
  AutomationResult<void> clear_hwnd_props(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                          std::span<const AccPropertyId> properties) const;
};

// CO_E_NOTINITIALIZED (0x800401F0) on a thread outside any apartment; a scripted failure
// (FailingCall::AccPropServices) as it is.
std::expected<AccPropServices, HResult> create_acc_prop_services();

}  // namespace tavn
