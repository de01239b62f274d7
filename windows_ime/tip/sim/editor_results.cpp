// SPDX-License-Identifier: Apache-2.0
#include "sim/editor_results.h"

#include <algorithm>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "sim/document_line.h"
#include "sim/scintilla/sim_scintilla.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::sim {

// Moves text between a context and a simulated Scintilla editor, whose document is UTF-8 bytes
// while the context keeps UTF-16. The window is checked before the result is taken, so without an
// editor the text stays in the context.
bool hand_result_to_editor(SimHost& host, SimContext& context) {
  const WindowHandle editor = host.document_window(context);
  if (editor.value == 0) return false;
  const std::u16string result = host.application_take_result(context);
  if (result.empty()) return false;
  // SCI_REPLACESEL reads a string ended by a null, and send_message returns after the window has
  // handled it, so this local need only live until then.
  const std::string bytes = utf8_of(result);
  (void)send_message(editor, ::tavn::scintilla::kSciReplaceSel, 0, reinterpret_cast<std::intptr_t>(bytes.c_str()));
  return true;
}

std::string render_editor_document(const SimHost& host, const SimContext& context) {
  const WindowHandle editor = host.document_window(context);
  const std::string text = scintilla::editor_text(editor);
  const std::vector<scintilla::EditorSelection> selections = scintilla::editor_selections(editor);
  const std::int64_t at = selections.empty() ? 0 : selections.front().caret;
  // The caret is a byte offset into the UTF-8 text. Clamping keeps substr in range: a caret of 9
  // in 5 bytes becomes 5, leaving nothing after it.
  const auto caret = static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(text.size())));
  return host.render_document(context, std::string_view(text).substr(0, caret), std::string_view(text).substr(caret));
}

}  // namespace tavn::sim
