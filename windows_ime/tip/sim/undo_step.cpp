// SPDX-License-Identifier: Apache-2.0
#include "sim/undo_step.h"

#include <algorithm>

namespace tavn::sim {

std::optional<UndoStep> UndoStep::of_edit(TextStore& store, std::u16string_view before, Anchors selected_before) {
  const std::vector<Anchors>& changed = store.changed();
  if (changed.empty()) return std::nullopt;
  // Outside the changed stretches the text is as it was: what lies between the first and the
  // last is what the edit replaced.
  const Anchors written{changed.front().start, changed.back().end};
  const std::size_t replaced_length = before.size() + (written.end - written.start) - store.length();
  const std::u16string_view replaced = before.substr(written.start, replaced_length);
  // The application's edits replace what was selected: the selection lies in what they replaced.
  const auto offset = [&](std::size_t position) {
    return std::clamp(position, written.start, written.start + replaced.size()) - written.start;
  };
  return UndoStep(store, written, std::u16string(replaced),
                  Anchors{offset(selected_before.start), offset(selected_before.end)});
}

UndoStep::UndoStep(TextStore& store, Anchors written, std::u16string replaced, Anchors selection)
    : written_(std::make_unique<TrackedAnchors>(store, written)),
      replaced_(std::move(replaced)),
      selection_(selection) {}

UndoEdit UndoStep::undo_edit() const {
  const Anchors written = written_->get();
  return UndoEdit{written, replaced_, {written.start + selection_.start, written.start + selection_.end}};
}

}  // namespace tavn::sim
