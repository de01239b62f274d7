// SPDX-License-Identifier: Apache-2.0
// The text before a Scintilla editor's caret, read with the editor's own messages: at most limit
// characters back and four bytes for each, decoded in the document's code page, and read only
// when the editor said the same before and after.
#include <string>

#include "native_editor_text.h"
#include "platform/code_pages.h"
#include "platform/host_key_replay.h"
#include "platform/scintilla_calls.h"
#include "scintilla_state.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

namespace {

constexpr std::int64_t kBytesPerCharacter = 4;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Where a walk of at most limit characters back from the caret stops; -1 when the editor answers
// a position that does not go back.
std::int64_t WalkBack(std::uint64_t window, std::int64_t caret, int limit) {
  std::int64_t start = caret;
  for (int steps = 0; steps < limit && start > 0; ++steps) {
    const std::int64_t previous =
        scintilla_call(window, scintilla::kSciPositionBefore, static_cast<std::uint64_t>(start));
    if (previous < 0 || previous >= start) return -1;
    start = previous;
  }
  return start;
}

}  // namespace

NativeRead ReadScintillaTextBefore(std::uint64_t window, int limit, std::u16string& text, bool& document_start,
                                   WindowCaretInsert* record) {
  if (record != nullptr) *record = WindowCaretInsert{};
  if (limit <= 0) return NativeRead::Failed;
  const ScintillaState before = ReadScintillaState(window);
  if (before.document == 0 || before.caret < 0 || before.length < before.caret || before.selections != 1 ||
      before.anchor != before.caret || before.code_page < 0 || before.code_page > 0xFFFFFFFF) {
    return NativeRead::Failed;
  }
  const std::int64_t start = WalkBack(window, before.caret, limit);
  if (start < 0) return NativeRead::Failed;
  const std::int64_t count = before.caret - start;
  if (count > kBytesPerCharacter * limit) return NativeRead::Failed;
  std::string bytes;
  if (count > 0 && (scintilla_text_range(window, start, before.caret, bytes) < count ||
                    static_cast<std::int64_t>(bytes.size()) != count)) {
    return NativeRead::Failed;
  }
  const auto code_page = static_cast<std::uint32_t>(before.code_page);
  std::optional<std::u16string> decoded = multi_byte_to_wide(code_page, bytes, code_page == kCodePageUtf8);
  if (!decoded) return NativeRead::Failed;

  const auto kept = static_cast<std::size_t>(limit);
  const bool cut = decoded->size() > kept;
  if (cut) {
    decoded->erase(0, decoded->size() - kept);
    // Half a pair is no character.
    if (IsLowSurrogate(decoded->front())) decoded->erase(0, 1);
  }

  const ScintillaState after = ReadScintillaState(window);
  if (!IsForegroundFocus(window) || after.document != before.document || after.caret != before.caret ||
      after.anchor != before.anchor || after.selections != 1 || after.code_page != before.code_page) {
    return NativeRead::Failed;
  }
  text = std::move(*decoded);
  document_start = start == 0 && !cut;
  // Only a UTF-8 document can take a commit natively later.
  if (record != nullptr && code_page == kCodePageUtf8) {
    record->window = window;
    record->owner_window = root_window_of(window);
    record->document = before.document;
    record->caret = before.caret;
    record->kind = NativeEditorKind::Scintilla;
    record->text_before = text;
  }
  return NativeRead::Read;
}

}  // namespace tavn::tip
