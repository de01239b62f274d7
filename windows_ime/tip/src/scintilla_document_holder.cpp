// SPDX-License-Identifier: Apache-2.0
#include "scintilla_document_holder.h"

#include <string>

#include "native_editor_text.h"
#include "platform/hidden_class_window.h"
#include "platform/scintilla_calls.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

ScintillaDocumentHolder::~ScintillaDocumentHolder() {
  // The window first: its procedure is the module's code.
  destroy_hidden_window(window_);
  free_module_reference(module_);
}

std::shared_ptr<ScintillaDocumentHolder> holdScintillaDocument(std::uint64_t editor, std::int64_t document) {
  const std::string class_name = window_class_of(editor);
  if (class_name.empty()) return nullptr;
  const std::uint64_t module = reference_class_module(editor);
  if (module == 0) return nullptr;
  const std::uint64_t hidden = create_hidden_window(class_name, window_instance(editor));
  if (hidden == 0) {
    free_module_reference(module);
    return nullptr;
  }
  auto holder = std::make_shared<ScintillaDocumentHolder>(hidden, module);
  (void)scintilla_call(hidden, scintilla::kSciSetDocPointer, 0, document);
  if (scintilla_call(hidden, scintilla::kSciGetDocPointer) != document || !IsForegroundFocus(editor)) return nullptr;
  return holder;
}

}  // namespace tavn::tip
