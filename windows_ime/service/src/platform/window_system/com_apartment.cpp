// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/com_apartment.h"

#include "platform/window_system/scripted_failures.h"

namespace tavn {
namespace {

thread_local int apartment_depth = 0;

constexpr HResult kCoENotInitialized = static_cast<HResult>(0x800401F0U);

}  // namespace

HResult co_initialize_apartment() {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::CoInitialize)) {
    return static_cast<HResult>(*failure);
  }
  return apartment_depth++ == 0 ? kSOk : kSFalse;
}

void co_uninitialize() {
  if (apartment_depth > 0) --apartment_depth;
}

int com_apartment_depth() { return apartment_depth; }

AutomationResult<void> AccPropServices::set_hwnd_prop(WindowHandle window, std::int32_t object_id,
                                                      std::int32_t child_id, const AccPropertyId& property,
                                                      std::int32_t value) const {
  return tavn::set_hwnd_prop(window, object_id, child_id, property, value);
}

AutomationResult<void> AccPropServices::set_hwnd_prop_str(WindowHandle window, std::int32_t object_id,
                                                          std::int32_t child_id, const AccPropertyId& property,
                                                          std::string value) const {
  return tavn::set_hwnd_prop_str(window, object_id, child_id, property, std::move(value));
}

AutomationResult<void> AccPropServices::clear_hwnd_props(WindowHandle window, std::int32_t object_id,
                                                         std::int32_t child_id,
                                                         std::span<const AccPropertyId> properties) const {
  return tavn::clear_hwnd_props(window, object_id, child_id, properties);
}

std::expected<AccPropServices, HResult> create_acc_prop_services() {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::AccPropServices)) {
    return std::unexpected(static_cast<HResult>(*failure));
  }
  if (apartment_depth == 0) return std::unexpected(kCoENotInitialized);
  return AccPropServices{};
}

}  // namespace tavn
