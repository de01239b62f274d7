// SPDX-License-Identifier: Apache-2.0
#pragma once
// A selection captured in a Scintilla editor, to be replaced later (by a translation, say) only
// while the editor still shows exactly what was captured: the whole document as read then, the
// selection's ends, its text and the document held alive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scintilla_document_holder.h"

namespace tavn::tip {

struct NativeSelection {
  std::uint64_t window = 0;
  std::uint64_t owner_window = 0;
  std::int64_t document = 0;
  std::int64_t anchor = -1;
  std::int64_t caret = -1;
  std::uint32_t code_page = 65001;
  std::string document_bytes;
  std::u16string selected_text;
  std::shared_ptr<ScintillaDocumentHolder> holder;
};

enum class SelectionCapture : int { NotScintilla = 0, Failed = 1, Captured = 2 };

// The focused Scintilla editor's one stream selection in a writable document of at most
// 0x7FFFFFFF bytes, read the same before and after; the output is reset first and filled only
// by a capture.
SelectionCapture CaptureScintillaSelection(std::uint64_t window, NativeSelection& selection);

// A new capture of the same editor shows the same document, bytes, ends and code page.
bool SelectionUnchanged(const NativeSelection& selection);

// Writes text over the captured selection, encoded in its code page (refused when the page cannot
// hold a character), only while the selection is unchanged; true when the editor then shows the
// captured document with just that range replaced and the caret after the new text.
bool ReplaceScintillaSelection(const NativeSelection& selection, std::u16string_view text);

}  // namespace tavn::tip
