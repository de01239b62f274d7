// SPDX-License-Identifier: Apache-2.0
#pragma once
// Removing a shared data file from the settings program (the translation history, the clipboard
// history): the file removed under its transaction lock, so the program that keeps it never reads
// or writes it halfway.
#include <filesystem>

#include "ime_core/base/result.h"

namespace tavn::settings_file {

// Waits for the file's lock, then removes the file; a missing file counts as removed. The error is
// the lock's text or "清空翻译记录失败：" with the reason.
Result<void> delete_file_locked(const std::filesystem::path& path);

// The same with the lock's text or the system's as the error, for the caller to word.
Result<void> remove_file_locked(const std::filesystem::path& path);

}  // namespace tavn::settings_file
