// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's one level of undo in a context: the stretch its last text edit wrote, which
// follows later edits as a range's anchors do (so text put in before it moves it, text put in at
// its end joins it), the text that edit replaced, and where the selection was in that text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/text_store.h"

namespace tavn::sim {

// The edit that undoes a step: replace with with, then select selection.
struct UndoEdit {
  Anchors replace;
  std::u16string with;
  Anchors selection;
};

class UndoStep {
 public:
  // The step of the edit just made to store (its changes not yet forgotten), the text having been
  // before and the first selection selected_before; none when the edit changed no text.
  static std::optional<UndoStep> of_edit(TextStore& store, std::u16string_view before, Anchors selected_before);

  UndoEdit undo_edit() const;

 private:
  UndoStep(TextStore& store, Anchors written, std::u16string replaced, Anchors selection);

  std::unique_ptr<TrackedAnchors> written_;  // held by pointer: the store keeps its address
  std::u16string replaced_;
  Anchors selection_;  // offsets into replaced_
};

}  // namespace tavn::sim
