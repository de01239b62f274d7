// SPDX-License-Identifier: Apache-2.0
#pragma once
// The weight solve's decoder in production: the realtime query of the target's view with its
// retained pool (no cancel flag, not strict), and the frozen replay of the target's record on a
// graph of the view whose path transitions are then retained and scored.
#include "ime_core/choice_learning/solve_decoder.h"

namespace tavn {

const ChoiceDecoder& realtime_solve_decoder();

}  // namespace tavn
