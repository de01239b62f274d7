// SPDX-License-Identifier: Apache-2.0
#pragma once
// IAccPropServices for windows: SetHwndProp, SetHwndPropStr and ClearHwndProps annotate an object
// of a window (its client, as a rule) with a role, a name or a state that a screen reader reads in
// place of what the window would answer; hwnd_props reads them back. A window's annotations go
// when the window does.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>

#include "platform/window_system/accessibility.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

// VT_I4 or a string.
using AccPropValue = std::variant<std::int32_t, std::string>;
using AccProps = std::map<AccPropertyId, AccPropValue>;

// InvalidArgument for a window that is gone.
AutomationResult<void> set_hwnd_prop(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                     const AccPropertyId& property, std::int32_t value);
AutomationResult<void> set_hwnd_prop_str(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                         const AccPropertyId& property, std::string value);
// Clearing a property that was never set is no error.
AutomationResult<void> clear_hwnd_props(WindowHandle window, std::int32_t object_id, std::int32_t child_id,
                                        std::span<const AccPropertyId> properties);

// What is set on that object now; nothing for a window that is gone.
AccProps hwnd_props(WindowHandle window, std::int32_t object_id, std::int32_t child_id);

}  // namespace tavn
