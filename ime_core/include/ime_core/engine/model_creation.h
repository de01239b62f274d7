// SPDX-License-Identifier: Apache-2.0
#pragma once
// A new, empty user model of a language with the block lists of the language's "_block.tsv".
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/user_model/user_model.h"

namespace tavn {

// Fills the model's blocked words, blocked associations and blocked association pairs from the
// text of a block file. Lines are trimmed before they are examined; rows that do not fit are
// skipped.
void read_model_block_list(std::string_view text, UserModel& model);

// Never fails: an absent, unreadable or non-UTF-8 block file, or none, gives empty block lists.
std::shared_ptr<UserModel> create_user_model(std::string_view language,
                                             const std::optional<std::filesystem::path>& block_file,
                                             bool read_only, bool case_fold);

}  // namespace tavn
