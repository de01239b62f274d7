// SPDX-License-Identifier: Apache-2.0
#pragma once
// Naming a window for screen readers and giving it a role: annotations on its client object, the
// counterpart of clear_accessible_props.
#include <cstdint>
#include <expected>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// Sets PROPID_ACC_NAME of (OBJID_CLIENT, CHILDID_SELF) through the accessible-property service,
// inside an apartment join of its own that is undone before it returns, and raises the name-change
// event so a screen reader reads the new name. Callers may ignore the failing HRESULT.
std::expected<void, HResult> set_accessible_name(WindowHandle window, const std::string& name);

// Sets PROPID_ACC_ROLE of the window's client object the same way.
std::expected<void, HResult> accessible_props(WindowHandle window, std::int32_t role);

}  // namespace tavn
