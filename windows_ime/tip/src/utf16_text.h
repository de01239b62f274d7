// SPDX-License-Identifier: Apache-2.0
#pragma once
// The module speaks UTF-16 to the framework and UTF-8 to the system and the service.
#include <string>
#include <string_view>

namespace tavn::tip {

// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
// Ill-formed parts become U+FFFD.
std::u16string toWide(std::string_view text);

}  // namespace tavn::tip
