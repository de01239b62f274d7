// SPDX-License-Identifier: Apache-2.0
#pragma once
// The OCR kit's shared libraries: opened by full path and never closed, and the checks that the
// files and their folder are the user's own before anything from them runs in the service.
#include <expected>
#include <filesystem>
#include <string>

namespace tavn {

// Opens the library with every symbol bound at once; `global` makes its symbols visible to the
// libraries opened after it (the kit's second library binds to the first). The loader's text on
// failure.
std::expected<void*, std::string> open_kit_library(const std::filesystem::path& file, bool global);

// The address the library exports under name, or nullptr.
void* kit_library_symbol(void* library, const char* name);

enum class KitPathKind { Folder, Library };

// Whether the path belongs to this user or to root and neither its group nor others may write
// it. A library must also be a regular file in its own right: a symlink could be turned to
// another file after the check.
bool kit_path_is_safe(const std::filesystem::path& path, KitPathKind kind);

}  // namespace tavn
