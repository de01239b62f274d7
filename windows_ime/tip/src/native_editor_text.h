// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text before the caret read from the focused window itself, for editors that give the
// framework little text: Scintilla editors by their window messages, applications with a document
// object model through automation. The same read fills the record a native insertion starts from.
#include <cstdint>
#include <string>

#include "window_caret_insert.h"

namespace tavn::tip {

enum class NativeRead : int { NoObjectModel = 0, Failed = 1, Read = 2 };

// The window is the calling thread's focus and belongs to the foreground window.
bool IsForegroundFocus(std::uint64_t window);

// At most limit UTF-16 units before the caret and whether they reach the document's start; a
// given record is reset to the empty one first and filled only by a read that may be written to
// natively later.
NativeRead ReadTextBeforeCaret(std::uint64_t window, int limit, std::u16string* text, bool* document_start,
                               WindowCaretInsert* record);

// The two kinds of editor, for a window ReadTextBeforeCaret has checked.
NativeRead ReadScintillaTextBefore(std::uint64_t window, int limit, std::u16string& text, bool& document_start,
                                   WindowCaretInsert* record);
NativeRead ReadObjectModelTextBefore(std::uint64_t window, int limit, std::u16string& text, bool& document_start,
                                     WindowCaretInsert* record);

}  // namespace tavn::tip
