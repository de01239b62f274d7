// SPDX-License-Identifier: Apache-2.0
#include "ui/accessible_props_clear.h"

#include <array>

#include "ui/acc_prop_call.h"

namespace tavn {
namespace {

// Removes, in one service call, the two properties that set_accessible_name and accessible_props
// write; another property annotated there would have to be added to this array.
constexpr std::array<AccPropertyId, 2> kNameAndRole{kPropidAccName, kPropidAccRole};

}  // namespace

std::expected<void, HResult> clear_accessible_props(WindowHandle window) {
  return call_acc_prop_service(
      [&](auto& service) { return service.clear_hwnd_props(window, kObjidClient, kChildidSelf, kNameAndRole); });
}

}  // namespace tavn
