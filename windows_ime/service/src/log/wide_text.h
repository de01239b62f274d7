// SPDX-License-Identifier: Apache-2.0
#pragma once
// UTF-8 text in the form Win32 calls take: UTF-16 units ending in one 0 unit.
#include <string>
#include <string_view>

namespace tavn {

// The UTF-16 units of text followed by a 0 unit. A NUL inside text stays, so a reader that stops at
// the first 0 sees only what comes before it.
std::u16string to_wide(std::string_view text);

}  // namespace tavn
