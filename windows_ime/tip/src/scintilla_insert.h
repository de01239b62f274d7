// SPDX-License-Identifier: Apache-2.0
#pragma once
// A commit written into a Scintilla editor at its caret without the framework: the editor's
// state captured into a record first (with its document held), compared again right before the
// one SCI_REPLACESEL, and the result read back. Everything on the editor's thread.
#include <string_view>

#include "window_caret_insert.h"

namespace tavn::tip {

// Fills the record for writing text at the caret of the focused Scintilla editor: the text before
// the caret as ReadScintillaTextBefore reads it (UTF-8 documents only), the document held, its
// length and the text's UTF-8 bytes. A failure leaves the record empty.
bool PrepareScintillaInsert(std::uint64_t window, std::u16string_view text, WindowCaretInsert* record);

// Writes the prepared bytes when the editor still shows the same caret, text before it and
// length, and says whether the write then reads back as prepared.
bool PerformScintillaInsert(const WindowCaretInsert& record);

// The editor now shows the prepared bytes at the recorded caret, with the caret after them and
// the document longer by just them.
bool VerifyScintillaInsert(const WindowCaretInsert& record);

}  // namespace tavn::tip
