// SPDX-License-Identifier: Apache-2.0
#include "sim/typing_settle.h"

namespace tavn::sim {

// Decides from two snapshots whether a key's effect is complete, and repeats pump, snapshot and
// decision until it is or time runs out. The composition test comes first, so changed text without
// a list call owes a page even if the document changed too.
KeyOwes key_owes(const TypingMarks& before, bool eaten, const TypingMarks& now) {
  const bool list_touched = now.ui_element_calls != before.ui_element_calls;
  if (now.composition != before.composition && !list_touched) return KeyOwes::Page;
  const bool seen = list_touched || now.document != before.document || now.mode_changes != before.mode_changes;
  if (eaten && !seen) return KeyOwes::Answer;
  return KeyOwes::Nothing;
}

Settled settle_key(const TypingMarks& before, bool eaten, std::chrono::steady_clock::time_point pressed,
                   std::chrono::milliseconds limit, const SettleSystem& system) {
  const auto deadline = pressed + limit;
  for (;;) {
    system.pump();
    Settled result{.still_owed = KeyOwes::Nothing, .at = system.now(), .marks = system.marks()};
    result.still_owed = key_owes(before, eaten, result.marks);
    // Tested after the look, so even a deadline already past gets one pump and one snapshot.
    if (result.still_owed == KeyOwes::Nothing || result.at >= deadline) return result;
    system.sleep(kSettlePoll);
  }
}

}  // namespace tavn::sim
