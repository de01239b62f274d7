#include "ui/accessible_name.h"

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/com_apartment.h"

namespace tavn {

std::expected<void, HResult> set_accessible_name(WindowHandle window, const std::string& name) {
  const HResult joined = co_initialize_apartment();
  if (joined < 0 && joined != kRpcEChangedMode) return std::unexpected(joined);
  const bool leave = joined >= 0;
  std::expected<void, HResult> result;
  if (auto service = create_acc_prop_services(); !service) {
    result = std::unexpected(service.error());
  } else if (auto set = service->set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, name); !set) {
    result = std::unexpected(static_cast<HResult>(set.error()));
  }
  if (leave) co_uninitialize();
  return result;
}

}  // namespace tavn
