// SPDX-License-Identifier: Apache-2.0
#pragma once
// Cloud-lexicon overlays live beside the installed languages, in <installed_root>/.overlays/<lang>;
// older installations kept them inside the language folder, which an installation replaces.
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// <installed_root>/.overlays/<lang>. Nothing is made here.
std::filesystem::path overlays_dir(const std::filesystem::path& installed_root, std::string_view lang);

// Moves <installed_root>/<lang>/overlays to <installed_root>/.overlays/<lang> when the former
// exists. Refuses to merge: with both present nothing moves and the conflict is the error.
Result<void> migrate_overlays_dir(const std::filesystem::path& installed_root, std::string_view lang);

}  // namespace tavn
