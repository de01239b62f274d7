#pragma once
// Naming a window for screen readers: the name annotation on its client, the counterpart of
// clear_accessible_props.
#include <expected>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// Sets PROPID_ACC_NAME of (OBJID_CLIENT, CHILDID_SELF) through the accessible-property service,
// inside an apartment join of its own that is undone before it returns. Callers may ignore the
// failing HRESULT.
std::expected<void, HResult> set_accessible_name(WindowHandle window, const std::string& name);

}  // namespace tavn
