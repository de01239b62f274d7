// SPDX-License-Identifier: Apache-2.0
#pragma once
// Swapping two folders in one step, the way the pack installer replaces an installed language
// folder without a moment in which it is missing.
#include <filesystem>

#include "ime_core/base/result.h"

namespace tavn {

// Exchanges the names of a and b atomically. False when the file system or kernel cannot do that
// (the caller falls back to renaming aside); any other failure is the OS text.
Result<bool> exchange_dirs(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tavn
