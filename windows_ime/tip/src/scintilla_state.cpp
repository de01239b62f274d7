// SPDX-License-Identifier: Apache-2.0
#include "scintilla_state.h"

#include "platform/scintilla_calls.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

namespace sci = scintilla;

ScintillaState ReadScintillaState(std::uint64_t window) {
  ScintillaState state;
  state.document = scintilla_call(window, sci::kSciGetDocPointer);
  state.caret = scintilla_call(window, sci::kSciGetCurrentPos);
  state.anchor = scintilla_call(window, sci::kSciGetAnchor);
  state.length = scintilla_call(window, sci::kSciGetLength);
  state.selections = scintilla_call(window, sci::kSciGetSelections);
  state.code_page = scintilla_call(window, sci::kSciGetCodePage);
  state.selection_mode = scintilla_call(window, sci::kSciGetSelectionMode);
  state.read_only = scintilla_call(window, sci::kSciGetReadOnly) != 0;
  return state;
}

bool ScintillaAcceptsInsert(std::uint64_t window) {
  const std::int64_t main = scintilla_call(window, sci::kSciGetMainSelection);
  if (main < 0) return false;
  const auto index = static_cast<std::uint64_t>(main);
  return scintilla_call(window, sci::kSciGetImeInteraction) == sci::kImeWindowed &&
         scintilla_call(window, sci::kSciGetSelectionMode) == sci::kSelectionStream &&
         scintilla_call(window, sci::kSciGetReadOnly) == 0 &&
         scintilla_call(window, sci::kSciGetSelectionNCaretVirtualSpace, index) == 0 &&
         scintilla_call(window, sci::kSciGetSelectionNAnchorVirtualSpace, index) == 0;
}

}  // namespace tavn::tip
