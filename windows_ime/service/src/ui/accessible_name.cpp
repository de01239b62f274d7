#include "ui/accessible_name.h"

#include "ui/acc_prop_call.h"

namespace tavn {

std::expected<void, HResult> set_accessible_name(WindowHandle window, const std::string& name) {
  return call_acc_prop_service(
      [&](auto& service) { return service.set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, name); });
}

}  // namespace tavn
