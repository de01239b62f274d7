// SPDX-License-Identifier: Apache-2.0
#pragma once
// Deleting one phrase from the settings window: a transaction of phrases.tsv under its lock, so
// the service's panels and the sync worker never lose an edit to it, and a file that cannot be
// read keeps its bytes.
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn::settings_window {

// Removes the entry whose id is id trimmed of white space. False when there is none (nothing is
// written); the error is "写短语库失败：<reason>", also for a file that cannot be read.
Result<bool> remove_phrase_from_file(const std::filesystem::path& file, std::string_view id);

// The DeletePhrase work over the window's data folder: after a removal the page data is read
// again, the page refreshed, and the toast is "msg.cleared" (current texts).
void register_phrase_delete_work();

}  // namespace tavn::settings_window
