// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's side of translate_recent.json, the history the translation window keeps:
// an entry added under the file's transaction lock, waited for, in the window's own format.
#include <filesystem>

#include "ime_core/base/result.h"
#include "store/translation_recent.h"

namespace tavn::settings_file {

// Where an entry is written before it moves over the history at path: the same name with the
// extension "tmp".
std::filesystem::path history_temporary_path(const std::filesystem::path& path);

// Waits for the lock, reads the history (a file that cannot be read or parsed stops the save and
// is left as it is), puts entry first (older entries of the same src and target_lang dropped, at
// most 50 kept) and writes the list compactly through the temporary, private to the user. The
// error is the lock's text, the read's, or "保存翻译记录失败：" with the reason.
Result<void> save_translation_recent(const std::filesystem::path& path, Recent entry);

}  // namespace tavn::settings_file
