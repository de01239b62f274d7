// SPDX-License-Identifier: Apache-2.0
#pragma once
// Importing a model text into a live model: merged into it or replacing its learned content.
#include <memory>
#include <string_view>

#include "ime_core/user_model/user_model.h"

namespace tavn {

// A new model; the live one is only read. Every successful import advances the model revision
// by one and keeps the live last commit.
ModelResult<std::shared_ptr<const UserModel>> import_user_model_json(const std::shared_ptr<const UserModel>& live,
                                                                     std::string_view text, bool merge);

// Refuses an imported actor with the owner and revision of a live actor but other weights.
ModelResult<void> check_choice_forks(const UserModel& live, const UserModel& imported);

}  // namespace tavn
