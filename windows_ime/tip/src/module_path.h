// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's own file, from which the registration and the programs it starts are found.
#include <string>

namespace tavn::tip {

// Longer paths are cut off by the 520-unit buffer they are read into, and a cut path names
// nothing: they count as unreadable.
inline constexpr std::size_t kModulePathLimit = 519;

// The module's full path; empty when it cannot be read or is longer than kModulePathLimit units.
std::u16string moduleFilePath();

// As moduleFilePath, over a path the loader gave (tests).
std::u16string module_path_from(const std::string& loader_path);

}  // namespace tavn::tip
