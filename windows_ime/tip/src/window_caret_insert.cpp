// SPDX-License-Identifier: Apache-2.0
#include "window_caret_insert.h"

namespace tavn::tip {

// Drops a COM reference, tolerating null, and compares two caret records field by field.
void ReleaseInterface(com::IUnknown* object) {
  if (object != nullptr) object->Release();
}

bool SamePosition(const WindowCaretInsert& earlier, const WindowCaretInsert& later) {
  // Two empty records would agree in every field below; testing the earlier one is enough, since
  // the later must then equal it.
  if (earlier.document == 0 && !earlier.document_holder) return false;
  return earlier.document == later.document && earlier.document_holder.get() == later.document_holder.get() &&
         earlier.kind == later.kind && earlier.window == later.window && earlier.owner_window == later.owner_window &&
         earlier.story_type == later.story_type && earlier.caret == later.caret &&
         earlier.text_before == later.text_before;
}

}  // namespace tavn::tip
