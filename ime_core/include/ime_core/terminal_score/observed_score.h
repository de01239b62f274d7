// SPDX-License-Identifier: Apache-2.0
#pragma once
// A decoder row's two published binary64 scores computed again from the choice weights in force,
// in exactly the decoder's order of additions, so that a caller can compare them bit for bit.
#include "ime_core/base/result.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/retained_path.h"

namespace tavn {

struct ObservedScore {
  double path = 0.0;      // the sum of the words' parts
  double ordering = 0.0;  // with the terminal terms applied
};

// Word by word: per word (word weight + pair weight after the previous word) + first part, added
// to the running total and then the second part; a whole word's total is its last word's sum
// alone. Any value or partial sum that is not finite fails with the non-finite domain error.
Result<ObservedScore> recompute_observed_score(const RetainedScores& scores, const ChoiceModel& choices);
// A fixed form: the words' weights summed, then the sum of the two fixed parts; both scores are
// that total.
Result<ObservedScore> recompute_observed_score(const FixedTerminalScore& fixed, const ChoiceModel& choices);
// The path's own form.
Result<ObservedScore> recompute_observed_score(const RetainedPath& path, const ChoiceModel& choices);

}  // namespace tavn
