// SPDX-License-Identifier: Apache-2.0
#pragma once
// The last look at the verified package before it runs, taken on its open descriptor (the file the
// installer is handed), not on a name: a regular file, directly in the update folder as the folder
// really is, with the extension "msi" or "exe".
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn::settings_update {

enum class InstallerKind { Msi, Exe };

// "更新安装包无效" unless the descriptor's file is regular, its real folder equals the update
// folder's real path component by component, its name is not "..", and the text after its last dot
// (not the name's first character) is exactly "msi" or "exe".
Result<InstallerKind> check_installer_package(int descriptor, const std::filesystem::path& update_folder);

}  // namespace tavn::settings_update
