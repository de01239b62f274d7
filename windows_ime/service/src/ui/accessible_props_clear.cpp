#include "ui/accessible_props_clear.h"

#include <array>

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/com_apartment.h"

namespace tavn {
namespace {

constexpr std::array<AccPropertyId, 2> kNameAndRole{kPropidAccName, kPropidAccRole};

}  // namespace

std::expected<void, HResult> clear_accessible_props(WindowHandle window) {
  const HResult joined = co_initialize_apartment();
  if (joined < 0 && joined != kRpcEChangedMode) return std::unexpected(joined);
  // S_FALSE is a join too; a thread in another mode was joined by someone else.
  const bool leave = joined >= 0;
  std::expected<void, HResult> result;
  if (auto service = create_acc_prop_services(); !service) {
    result = std::unexpected(service.error());
  } else if (auto cleared = service->clear_hwnd_props(window, kObjidClient, kChildidSelf, kNameAndRole); !cleared) {
    result = std::unexpected(static_cast<HResult>(cleared.error()));
  }
  if (leave) co_uninitialize();
  return result;
}

}  // namespace tavn
