// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_state.h"

#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

const ChoiceModel& TransitionQueryContext::choice() const {
  static const ChoiceModel empty;
  if (user_model != nullptr) return user_model->choice;
  return layer != nullptr ? layer->choice : empty;
}

// The lattice numbers user-layer arcs by the rows of the learned-readings table, so a transition
// reads a user word's text from the same rows.
const UserWordTable& TransitionQueryContext::user_words() const {
  static const UserWordTable empty;
  if (user_model != nullptr) return user_model->registered_reading_table;
  return layer != nullptr ? layer->reading_table : empty;
}

}  // namespace tavn
