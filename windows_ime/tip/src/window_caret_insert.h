// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a native editor told about its caret the last time the text before it was read: enough to
// tell later whether the caret is still where it was, and to write a commit into the editor
// itself. The empty record describes no editor.
#include <cstdint>
#include <memory>
#include <string>

#include "tip/com/unknown.h"

namespace tavn::tip {

enum class NativeEditorKind : std::uint32_t { ObjectModel = 1, Scintilla = 3 };

struct WindowCaretInsert {
  std::uint64_t window = 0;
  std::uint64_t owner_window = 0;
  std::int64_t caret = -1;  // bytes for Scintilla, characters for the object model
  std::int64_t document = 0;  // Scintilla's document pointer
  NativeEditorKind kind = NativeEditorKind::ObjectModel;
  std::uint32_t story_type = 0;
  // The object model's document by its identity (the IUnknown it answers), so that holders of one
  // document hold the same pointer; released by ReleaseInterface.
  std::shared_ptr<com::IUnknown> document_holder;
  std::u16string text_before;
  std::shared_ptr<void> scintilla_holder;  // set once a native insertion is prepared
  std::int64_t document_length = 0;
  std::string insertion;  // UTF-8
};

// The deleter of the record's document holder: gives up the holder's reference.
void ReleaseInterface(com::IUnknown* object);

// The later record still describes the caret of the earlier one: the same editor, document, kind,
// windows, story, caret and text before. False when neither names a document.
bool SamePosition(const WindowCaretInsert& earlier, const WindowCaretInsert& later);

}  // namespace tavn::tip
