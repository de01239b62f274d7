// SPDX-License-Identifier: Apache-2.0
#pragma once
// Making a writer file's path absolute and canonical, shared by the model destination and the
// staged replacement of writer data, which refuse the same shapes with their own texts.
#include <filesystem>

#include "ime_core/user_model/model_error.h"

namespace tavn {

struct SplitPath {
  std::filesystem::path parent;  // absolute, links not resolved
  std::filesystem::path name;
};

struct PathTexts {
  std::unexpected<ModelError> no_name;
  std::unexpected<ModelError> no_parent;
};

// The path made absolute against the current folder and split into folder and file name.
ModelResult<SplitPath> split_absolute(const std::filesystem::path& path, const PathTexts& texts);

// The folder resolved through links, with the name appended.
ModelResult<std::filesystem::path> canonical_parent_join(const SplitPath& split);

}  // namespace tavn
