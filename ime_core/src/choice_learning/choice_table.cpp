// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/choice_table.h"

#include "ime_core/engine/user_layer.h"

namespace tavn {

// Returns the writable choice table from the user model when the view has one, otherwise from its
// layer.
ChoiceModel& user_layer_table(EngineHandle& view) {
  if (view.user_model) return user_model_make_mut(view.user_model).choice;
  return engine_layer_make_mut(view.layer).choice;
}

}  // namespace tavn
