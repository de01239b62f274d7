// SPDX-License-Identifier: Apache-2.0
#include "sim/typing_marks.h"

namespace tavn::sim {

// Takes the snapshot by which the wait after a key tells whether anything happened, and bundles it
// with the host's pump and a clock for that wait. Counters are read as running totals, so only
// their difference between two snapshots means something.
TypingMarks typing_marks(const SimHost& host, const SimContext& focused) {
  TypingMarks marks;
  marks.document = host.render_document(focused);
  for (const auto& composition : focused.compositions()) {
    // An ended composition can still be listed, but its text is no longer being composed.
    if (composition->ended()) continue;
    const Anchors span = composition->span();
    marks.composition += focused.text().substr(span.start, span.end - span.start);
  }
  const UiElements& elements = host.ui_elements();
  marks.ui_element_calls = static_cast<std::uint64_t>(elements.begin_count() + elements.update_count() +
                                                      elements.end_count());
  marks.mode_changes = host.open_close_compartment().change_count();
  return marks;
}

SettleSystem host_settle_system(SimHost& host, const SimContext& focused,
                                std::function<void(std::chrono::milliseconds)> pause) {
  // The callbacks hold host and focused by reference: both must outlive the returned system.
  return SettleSystem{
      .pump = [&host] { (void)host.pump(); },
      .marks = [&host, &focused] { return typing_marks(host, focused); },
      .now = [] { return std::chrono::steady_clock::now(); },
      .sleep = std::move(pause),
  };
}

}  // namespace tavn::sim
