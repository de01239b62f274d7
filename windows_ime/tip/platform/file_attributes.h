// SPDX-License-Identifier: Apache-2.0
#pragma once
// GetFileAttributesW as far as the text service asks: whether a path names something, and
// whether that is a folder.
#include <string>

namespace tavn::tip {

enum class PathKind { Missing, File, Folder };

PathKind path_kind(const std::string& path);

}  // namespace tavn::tip
