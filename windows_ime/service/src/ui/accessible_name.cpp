// SPDX-License-Identifier: Apache-2.0
#include "ui/accessible_name.h"

#include "platform/window_system/accessibility_events.h"
#include "ui/acc_prop_call.h"

namespace tavn {

// Each function hands call_acc_prop_service a lambda that writes one property; the helper handles
// the apartment and passes back the first failure.
std::expected<void, HResult> set_accessible_name(WindowHandle window, const std::string& name) {
  auto done = call_acc_prop_service(
      [&](auto& service) { return service.set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, name); });
  // Raised after the write has succeeded, because a reader answering it earlier would still find
  // the old name.
  if (done) notify_win_event(kEventObjectNameChange, window, kObjidClient, kChildidSelf);
  return done;
}

std::expected<void, HResult> accessible_props(WindowHandle window, std::int32_t role) {
  return call_acc_prop_service(
      [&](auto& service) { return service.set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccRole, role); });
}

}  // namespace tavn
