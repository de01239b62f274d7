// SPDX-License-Identifier: Apache-2.0
#include "native_editor_text.h"

#include "platform/foreground_grant.h"
#include "platform/host_key_replay.h"
#include "platform/host_window.h"
#include "platform/native_editor_windows.h"

namespace tavn::tip {

bool IsForegroundFocus(std::uint64_t window) {
  return window != 0 && window == keyboard_focus_window() && is_window_of_this_thread(window) &&
         root_window_of(window) == foreground_window();
}

NativeRead ReadTextBeforeCaret(std::uint64_t window, int limit, std::u16string* text, bool* document_start,
                               WindowCaretInsert* record) {
  if (window == 0 || limit <= 0 || text == nullptr || document_start == nullptr || !IsForegroundFocus(window)) {
    return NativeRead::Failed;
  }
  if (record != nullptr) *record = WindowCaretInsert{};
  if (is_scintilla_window(window)) return ReadScintillaTextBefore(window, limit, *text, *document_start, record);
  return ReadObjectModelTextBefore(window, limit, *text, *document_start, record);
}

}  // namespace tavn::tip
