// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/accessible_props.h"

#include <mutex>
#include <tuple>
#include <utility>

#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

using ObjectKey = std::tuple<std::uint64_t, std::int32_t, std::int32_t>;  // window, object id, child id

struct Annotations {
  std::mutex mutex;
  std::map<ObjectKey, AccProps> objects;
};

// Never destroyed: windows may be annotated while the process exits.
Annotations& annotations() {
  static Annotations* const state = new Annotations();
  return *state;
}

AutomationResult<void> set_prop(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                const AccPropertyId& property, AccPropValue value) {
  if (!is_window(window)) return std::unexpected(AutomationError::InvalidArgument);
  Annotations& state = annotations();
  std::lock_guard lock(state.mutex);
  // Handles are never reused, so a gone window's annotations could only take up room.
  std::erase_if(state.objects, [](const auto& entry) { return !is_window(WindowHandle{std::get<0>(entry.first)}); });
  state.objects[ObjectKey{window.value, object_id, child_id}][property] = std::move(value);
  return {};
}

}  // namespace

AutomationResult<void> set_hwnd_prop(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                     const AccPropertyId& property, std::int32_t value) {
  return set_prop(window, object_id, child_id, property, value);
}

AutomationResult<void> set_hwnd_prop_str(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                         const AccPropertyId& property, std::string value) {
  return set_prop(window, object_id, child_id, property, std::move(value));
}

AutomationResult<void> clear_hwnd_props(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                        std::span<const AccPropertyId> properties) {
  if (!is_window(window)) return std::unexpected(AutomationError::InvalidArgument);
  Annotations& state = annotations();
  std::lock_guard lock(state.mutex);
  const auto found = state.objects.find(ObjectKey{window.value, object_id, child_id});
  if (found == state.objects.end()) return {};
  for (const AccPropertyId& property : properties) found->second.erase(property);
  if (found->second.empty()) state.objects.erase(found);
  return {};
}

AccProps hwnd_props(WindowHandle window, std::int32_t object_id, std::int32_t child_id) {
  if (!is_window(window)) return {};
  Annotations& state = annotations();
  std::lock_guard lock(state.mutex);
  const auto found = state.objects.find(ObjectKey{window.value, object_id, child_id});
  return found == state.objects.end() ? AccProps{} : found->second;
}

}  // namespace tavn
