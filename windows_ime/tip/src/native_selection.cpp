// SPDX-License-Identifier: Apache-2.0
#include "native_selection.h"

#include <algorithm>
#include <optional>

#include "native_editor_text.h"
#include "platform/code_pages.h"
#include "platform/host_key_replay.h"
#include "platform/native_editor_windows.h"
#include "platform/scintilla_calls.h"
#include "scintilla_state.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

namespace {

constexpr std::int64_t kLongestDocument = 0x7FFFFFFF;
constexpr std::size_t kLongestText = 0x7FFFFFFF;

bool Capturable(const ScintillaState& s) {
  return s.document != 0 && s.length >= 0 && s.length <= kLongestDocument && s.anchor >= 0 && s.anchor <= s.length &&
         s.caret >= 0 && s.caret <= s.length && s.selections == 1 && s.selection_mode == scintilla::kSelectionStream &&
         !s.read_only && s.code_page >= 0 && s.code_page <= 0xFFFFFFFF;
}

bool SameState(const ScintillaState& a, const ScintillaState& b) {
  return a.document == b.document && a.anchor == b.anchor && a.caret == b.caret && a.length == b.length &&
         a.code_page == b.code_page && b.selections == 1 && b.selection_mode == scintilla::kSelectionStream &&
         !b.read_only;
}

SelectionCapture Capture(std::uint64_t window, NativeSelection& selection) {
  if (!IsForegroundFocus(window)) return SelectionCapture::Failed;
  const ScintillaState before = ReadScintillaState(window);
  if (!Capturable(before)) return SelectionCapture::Failed;
  std::string bytes;
  if (before.length > 0 && (scintilla_text_range(window, 0, before.length, bytes) < before.length ||
                            static_cast<std::int64_t>(bytes.size()) != before.length)) {
    return SelectionCapture::Failed;
  }
  const auto from = static_cast<std::size_t>(std::min(before.anchor, before.caret));
  const auto to = static_cast<std::size_t>(std::max(before.anchor, before.caret));
  const auto code_page = static_cast<std::uint32_t>(before.code_page);
  std::optional<std::u16string> selected =
      multi_byte_to_wide(code_page, std::string_view(bytes).substr(from, to - from), code_page == kCodePageUtf8);
  if (!selected) return SelectionCapture::Failed;
  if (!IsForegroundFocus(window) || !SameState(before, ReadScintillaState(window))) return SelectionCapture::Failed;
  std::shared_ptr<ScintillaDocumentHolder> holder = holdScintillaDocument(window, before.document);
  if (!holder) return SelectionCapture::Failed;
  selection.window = window;
  selection.owner_window = root_window_of(window);
  selection.document = before.document;
  selection.anchor = before.anchor;
  selection.caret = before.caret;
  selection.code_page = code_page;
  selection.document_bytes = std::move(bytes);
  selection.selected_text = std::move(*selected);
  selection.holder = std::move(holder);
  return SelectionCapture::Captured;
}

// The text in the selection's code page; none when the page cannot hold it exactly.
std::optional<std::string> Encoded(std::uint32_t code_page, std::u16string_view text) {
  if (code_page == kCodePageUtf8) return wide_to_utf8_strict(text);
  std::optional<NoBestFitBytes> encoded = wide_to_code_page_no_best_fit(code_page, text);
  if (!encoded || encoded->used_default) return std::nullopt;
  return std::move(encoded->bytes);
}

}  // namespace

SelectionCapture CaptureScintillaSelection(std::uint64_t window, NativeSelection& selection) {
  selection = NativeSelection{};
  if (window == 0 || !is_scintilla_window(window)) return SelectionCapture::NotScintilla;
  return Capture(window, selection);
}

bool SelectionUnchanged(const NativeSelection& selection) {
  if (selection.document == 0) return false;
  NativeSelection now;
  return CaptureScintillaSelection(selection.window, now) == SelectionCapture::Captured &&
         now.owner_window == selection.owner_window && now.document == selection.document &&
         now.anchor == selection.anchor && now.caret == selection.caret && now.code_page == selection.code_page &&
         now.document_bytes == selection.document_bytes;
}

bool ReplaceScintillaSelection(const NativeSelection& selection, std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos || text.size() > kLongestText) return false;
  const std::optional<std::string> bytes = Encoded(selection.code_page, text);
  if (!bytes || (!text.empty() && bytes->empty())) return false;
  if (!SelectionUnchanged(selection)) return false;
  const auto from = static_cast<std::size_t>(std::min(selection.anchor, selection.caret));
  const auto to = static_cast<std::size_t>(std::max(selection.anchor, selection.caret));
  std::string expected = selection.document_bytes;
  expected.replace(from, to - from, *bytes);

  scintilla_replace_selection(selection.window, *bytes);

  NativeSelection after;
  const auto caret = static_cast<std::int64_t>(from + bytes->size());
  return CaptureScintillaSelection(selection.window, after) == SelectionCapture::Captured &&
         after.document == selection.document && after.code_page == selection.code_page &&
         after.document_bytes == expected && after.anchor == caret && after.caret == caret;
}

}  // namespace tavn::tip
