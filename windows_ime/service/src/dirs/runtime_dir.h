// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-user runtime folder of the named mutexes and the pipe: $XDG_RUNTIME_DIR, else
// /tmp/TavnType-<uid>, made 0700 when missing. A folder owned by another user or open to others is
// refused, so nobody else can hold or fake this user's locks.
#include <filesystem>
#include <string>

#include "ime_core/base/result.h"

namespace tavn {

// Resolved and checked now. The error is "<folder>: <message> (os error <n>)".
Result<std::filesystem::path> resolve_runtime_dir();

// resolve_runtime_dir taken once, at the first call.
const Result<std::filesystem::path>& runtime_dir();

}  // namespace tavn
