// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which addresses the service may have opened in the user's browser.
#include <string_view>

namespace tavn::tip {

// An absolute http or https address with a host, and no space or control character in it: what a
// browser opens, never a local file, a script or an option of the opener.
bool IsOpenableWebAddress(std::string_view address);

}  // namespace tavn::tip
