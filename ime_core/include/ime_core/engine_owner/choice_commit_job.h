// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the choice commit job hands native choice learning of an accepted choice.
#include "ime_core/choice_commit/native_choice_commit.h"
#include "ime_core/choice_event/prepared_choice.h"

namespace tavn {

// The committed query, the selections with the sealed records of their native rows (null for a
// row without one), the joined key map and the native text with its reading; the record must
// carry a native commit and outlive the result, which borrows from it.
NativeChoiceInput native_choice_input(const ProspectiveRecord& record);

}  // namespace tavn
