// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing the choice table of an engine view (view_choice_table reads it): that of its user model,
// or that of its lexicon maps when no model is attached. The table's holder is copied first when
// another view still shares it, so views already handed out keep the table they read.
#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/choice_model.h"

namespace tavn {

ChoiceModel& user_layer_table(EngineHandle& view);

}  // namespace tavn
