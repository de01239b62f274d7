// SPDX-License-Identifier: Apache-2.0
#include "scintilla_insert.h"

#include <limits>
#include <string>

#include "native_editor_text.h"
#include "platform/code_pages.h"
#include "platform/native_editor_windows.h"
#include "platform/scintilla_calls.h"
#include "scintilla_document_holder.h"
#include "scintilla_state.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

namespace {

constexpr int kTextBeforeLimit = 64;
constexpr std::size_t kLongestText = 0x7FFFFFFF;

bool Prepare(std::uint64_t window, std::u16string_view text, WindowCaretInsert& record) {
  if (!is_scintilla_window(window) || !IsForegroundFocus(window) || !ScintillaAcceptsInsert(window) || text.empty() ||
      text.size() > kLongestText || text.find(u'\0') != std::u16string_view::npos) {
    return false;
  }
  std::u16string before;
  bool document_start = false;
  if (ReadScintillaTextBefore(window, kTextBeforeLimit, before, document_start, &record) != NativeRead::Read ||
      record.document == 0) {
    return false;
  }
  record.scintilla_holder = holdScintillaDocument(window, record.document);
  if (!record.scintilla_holder) return false;
  std::optional<std::string> bytes = wide_to_utf8_strict(text);
  if (!bytes || bytes->empty()) return false;
  record.document_length = scintilla_call(window, scintilla::kSciGetLength);
  const auto count = static_cast<std::int64_t>(bytes->size());
  if (record.document_length < record.caret ||
      record.document_length > std::numeric_limits<std::int64_t>::max() - count) {
    return false;
  }
  record.insertion = std::move(*bytes);
  return true;
}

}  // namespace

bool PrepareScintillaInsert(std::uint64_t window, std::u16string_view text, WindowCaretInsert* record) {
  if (record == nullptr || window == 0) return false;
  *record = WindowCaretInsert{};
  if (Prepare(window, text, *record)) return true;
  *record = WindowCaretInsert{};
  return false;
}

bool PerformScintillaInsert(const WindowCaretInsert& record) {
  if (!record.scintilla_holder || !IsForegroundFocus(record.window) || !ScintillaAcceptsInsert(record.window) ||
      scintilla_call(record.window, scintilla::kSciGetLength) != record.document_length) {
    return false;
  }
  WindowCaretInsert fresh;
  std::u16string before;
  bool document_start = false;
  if (ReadScintillaTextBefore(record.window, kTextBeforeLimit, before, document_start, &fresh) != NativeRead::Read ||
      !SamePosition(record, fresh)) {
    return false;
  }
  scintilla_replace_selection(record.window, record.insertion);
  return VerifyScintillaInsert(record);
}

bool VerifyScintillaInsert(const WindowCaretInsert& record) {
  if (!record.scintilla_holder || record.window == 0 || !IsForegroundFocus(record.window)) return false;
  const ScintillaState now = ReadScintillaState(record.window);
  const auto count = static_cast<std::int64_t>(record.insertion.size());
  const std::int64_t caret = record.caret + count;
  if (now.selections != 1 || now.document != record.document || now.length != record.document_length + count ||
      now.caret != caret || now.anchor != caret) {
    return false;
  }
  std::string written;
  return scintilla_text_range(record.window, record.caret, caret, written) == count && written == record.insertion;
}

}  // namespace tavn::tip
