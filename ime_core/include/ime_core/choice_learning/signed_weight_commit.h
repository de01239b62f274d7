// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing a pass's rounded weights into a working copy of the choice model as the committing
// writer's signed contribution: each writer owns an exact contribution per feature, a feature's
// total is the sum of all of them, and a commit changes only its own writer's part.
#include <expected>
#include <map>
#include <string_view>

#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/signed_writer.h"

namespace tavn {

// True when the model changed, false when every rounded weight already is the model's weight
// (the model then stays untouched). base is the model's writers as the solve found them: a writer
// that committed since is a changed frontier. On any error the model is left as it was.
std::expected<bool, SignedEvidenceError> commit_signed_weights(ChoiceModel& model, std::string_view writer,
                                                               const ChoiceActors& base,
                                                               const std::map<ChoiceFeature, double>& rounded);

}  // namespace tavn
