// SPDX-License-Identifier: Apache-2.0
#pragma once
// Taking back the accessible name and role set on a window's client before the window goes or is
// reused, so a screen reader never reads a stale annotation.
#include <expected>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// Clears PROPID_ACC_NAME and PROPID_ACC_ROLE of (OBJID_CLIENT, CHILDID_SELF) through the
// accessible-property service, inside an apartment join of its own (a thread already in another
// apartment mode is accepted) that is undone before it returns. The failing HRESULT otherwise;
// callers may ignore it.
std::expected<void, HResult> clear_accessible_props(WindowHandle window);

}  // namespace tavn
