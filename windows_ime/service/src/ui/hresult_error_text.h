// SPDX-License-Identifier: Apache-2.0
#pragma once
// The message of a failed COM call as the profile activation reports it: "<what>: HRESULT=0x<code>".
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/system_errors.h"

namespace tavn {

// Nothing for S_OK (0); else what, ": HRESULT=0x" and the code as eight upper-case hexadecimal
// digits. Any other code, S_FALSE included, is a message: the callers treat every non-zero result
// of these calls as a failure.
std::optional<std::string> hresult_error_text(std::string_view what, HResult code);

}  // namespace tavn
