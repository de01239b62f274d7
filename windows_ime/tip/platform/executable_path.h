// SPDX-License-Identifier: Apache-2.0
#pragma once
// The path of the program the module was loaded into.
#include <optional>
#include <string>

namespace tavn::tip {

std::optional<std::string> executable_path();

}  // namespace tavn::tip
