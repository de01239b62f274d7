// SPDX-License-Identifier: Apache-2.0
#pragma once
// Removal of the files a dead writer left beside a model file: its staging files and the
// temporary, corrupt and staging files of older stores. It only deletes, and deletes nothing when
// a leftover cannot be attributed to this destination with certainty.
#include <filesystem>
#include <span>

#include "ime_core/user_model/model_error.h"

namespace tavn {

// lease_paths: the files of the writer lease that are never touched (the installation identity
// and its lock, the destination's ownership record and lock).
ModelResult<void> recover_model_store(const std::filesystem::path& destination,
                                      std::span<const std::filesystem::path> lease_paths);

// The name before its last "."; a name without "." or whose only "." leads, and "..", is its own.
std::string model_file_stem(std::string_view file_name);

}  // namespace tavn
