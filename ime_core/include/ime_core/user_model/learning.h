// SPDX-License-Identifier: Apache-2.0
#pragma once
// Taking learned observations back out of a model, one observation per listed word.
#include <string>
#include <vector>

#include "ime_core/user_model/user_model.h"

namespace tavn {

// Works on the caller's private copy; each listed word loses exactly one count, its pair with the
// word before it one count. The model revision is the caller's to advance.
void unlearn_word_sequence(UserModel& model, const std::vector<std::string>& words);

// The revision a changed model gets: the old one plus 1, or "model revision exhausted".
ModelResult<std::uint64_t> next_model_revision(const UserModel& model);

}  // namespace tavn
