// SPDX-License-Identifier: Apache-2.0
#pragma once
// Making a finished download durable before it is renamed into place: a crash right after the
// rename must not leave a named but empty installer.
#include <filesystem>

#include "ime_core/base/result.h"

namespace tavn {

// Opens the existing file at path for writing (never creating it and never through a symbolic
// link), flushes it to disk and closes it. The error is the OS message.
Result<void> flush_written_file(const std::filesystem::path& path);

}  // namespace tavn
