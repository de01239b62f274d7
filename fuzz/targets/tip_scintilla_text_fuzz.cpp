// SPDX-License-Identifier: Apache-2.0
// A Scintilla editor's bytes are whatever the application put there, in whatever code page it
// says: the text service reads the text before the caret, prepares and makes a native commit and
// captures and replaces a selection over any of them. A read gives at most the limit of units, no
// half pair at its front, a suffix of what the bytes before the caret decode to, and a record only
// for UTF-8; a refused editor (several selections, a selection, rectangular, read-only, inline
// IME, virtual space, not UTF-8) writes nothing; a prepared commit lands exactly at the caret; a
// replaced selection leaves exactly the captured document with that range replaced; nothing stays
// held once the records go.
//
// Input: the code page's index, the limit, flags (1 two selections, 2 rectangular, 4 read-only,
// 8 inline IME, 16 virtual space), the anchor and the caret (16 bits each, taken modulo the length
// + 1), then the document's bytes, "\x1E\x1E", and the text to write as UTF-16LE.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native_editor_text.h"
#include "native_selection.h"
#include "platform/code_pages.h"
#include "platform/window_system/module_references.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "scintilla_insert.h"
#include "sim/scintilla/sim_scintilla.h"
#include "support/fuzz_input.h"
#include "tip/scintilla/scintilla_messages.h"

namespace {

using namespace tavn;
using namespace tavn::tip;
namespace sci = tavn::scintilla;
namespace editor_sim = tavn::sim::scintilla;

constexpr std::int64_t kCodePages[] = {65001, 65001, 65001, 1252, 936, 932, 949, 950, 1361, 0, 1251, 437, 12345};
constexpr std::size_t kHeader = 7;

enum Flags : std::uint8_t { kTwoSelections = 1, kRectangular = 2, kReadOnly = 4, kInlineIme = 8, kVirtualSpace = 16 };

// The application's window in the foreground and its editor with the focus, made once.
struct Application {
  WindowHandle frame;
  WindowHandle editor;
};

const Application& application() {
  static const Application made = [] {
    (void)editor_sim::register_editor_class();
    WindowClass frame_class;
    frame_class.name = "TavnFuzzApplication";
    (void)register_class(std::move(frame_class));
    CreateWindowParams params;
    params.class_name = "TavnFuzzApplication";
    params.style = kWsPopup | kWsVisible;
    Application a;
    a.frame = create_window_ex(params).value();
    (void)set_active_window(a.frame);
    a.editor = editor_sim::create_editor(a.frame, 65001).value();
    return a;
  }();
  (void)set_focus(made.editor);
  return made;
}

std::int64_t call(WindowHandle editor, std::uint32_t message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
  return send_message(editor, message, wparam, lparam);
}

std::u16string units_of(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

struct Setup {
  std::int64_t code_page = 65001;
  int limit = 64;
  std::uint8_t flags = 0;
  std::int64_t anchor = 0;
  std::int64_t caret = 0;
  std::string document;
  std::u16string text;
};

void arrange(WindowHandle editor, const Setup& s) {
  (void)call(editor, sci::kSciSetReadOnly, 0);
  (void)call(editor, sci::kSciSetCodePage, static_cast<std::uintptr_t>(s.code_page));
  CHECK(editor_sim::set_editor_text(editor, s.document));
  std::vector<editor_sim::EditorSelection> selections{{s.anchor, s.caret, 0, (s.flags & kVirtualSpace) ? 3 : 0}};
  if (s.flags & kTwoSelections) selections.push_back({0, 0, 0, 0});
  CHECK(editor_sim::set_editor_selections(editor, selections));
  (void)call(editor, sci::kSciSetSelectionMode, (s.flags & kRectangular) ? 1 : 0);
  (void)call(editor, sci::kSciSetImeInteraction, (s.flags & kInlineIme) ? 1 : 0);
  (void)call(editor, sci::kSciSetReadOnly, (s.flags & kReadOnly) ? 1 : 0);
}

void check_read(const Application& a, const Setup& s) {
  std::u16string text;
  bool document_start = false;
  WindowCaretInsert record;
  const NativeRead read = ReadTextBeforeCaret(a.editor.value, s.limit, &text, &document_start, &record);
  CHECK(read == NativeRead::Read || read == NativeRead::Failed);
  if ((s.flags & kTwoSelections) || s.anchor != s.caret) CHECK(read == NativeRead::Failed);
  const bool utf8 = s.code_page == 65001;
  if (read != NativeRead::Read || !utf8) {
    CHECK(record.window == 0 && record.document == 0 && record.caret == -1 && record.text_before.empty());
  }
  if (read != NativeRead::Read) return;
  CHECK(text.size() <= static_cast<std::size_t>(s.limit));
  if (utf8) {
    CHECK(record.window == a.editor.value && record.owner_window == a.frame.value && record.caret == s.caret &&
          record.kind == NativeEditorKind::Scintilla && record.text_before == text &&
          record.document == call(a.editor, sci::kSciGetDocPointer));
  }
  const std::optional<std::u16string> whole = multi_byte_to_wide(
      static_cast<std::uint32_t>(s.code_page), std::string_view(s.document).substr(0, s.caret), utf8);
  if (utf8 && whole) {
    CHECK(whole->ends_with(text));
    CHECK(document_start == (text == *whole));
    if (!text.empty() && !document_start) CHECK(text.front() < 0xDC00 || text.front() > 0xDFFF);
  }
}

void check_insert(const Application& a, const Setup& s) {
  WindowCaretInsert record;
  if (!PrepareScintillaInsert(a.editor.value, s.text, &record)) {
    CHECK(!record.scintilla_holder && record.insertion.empty() && record.document == 0);
    CHECK(editor_sim::editor_text(a.editor) == s.document);
    return;
  }
  CHECK(s.code_page == 65001 && s.anchor == s.caret && !(s.flags & (kTwoSelections | kRectangular | kReadOnly |
                                                                       kInlineIme | kVirtualSpace)));
  CHECK(record.scintilla_holder && record.caret == s.caret);
  CHECK(record.document_length == static_cast<std::int64_t>(s.document.size()));
  CHECK(wide_to_utf8_strict(s.text) == record.insertion);
  CHECK(PerformScintillaInsert(record));
  std::string expected = s.document;
  expected.insert(static_cast<std::size_t>(s.caret), record.insertion);
  CHECK(editor_sim::editor_text(a.editor) == expected);
}

void check_selection(const Application& a, const Setup& s) {
  NativeSelection captured;
  const SelectionCapture capture = CaptureScintillaSelection(a.editor.value, captured);
  CHECK(capture != SelectionCapture::NotScintilla);
  if (s.flags & (kTwoSelections | kRectangular | kReadOnly)) CHECK(capture == SelectionCapture::Failed);
  if (capture != SelectionCapture::Captured) {
    CHECK(captured.document == 0 && !captured.holder);
    return;
  }
  const auto from = static_cast<std::size_t>(std::min(s.anchor, s.caret));
  const auto to = static_cast<std::size_t>(std::max(s.anchor, s.caret));
  const auto code_page = static_cast<std::uint32_t>(s.code_page);
  CHECK(captured.document_bytes == s.document && captured.anchor == s.anchor && captured.caret == s.caret);
  CHECK(multi_byte_to_wide(code_page, std::string_view(s.document).substr(from, to - from), code_page == 65001) ==
        captured.selected_text);
  const bool replaced = ReplaceScintillaSelection(captured, s.text);
  const std::string now = editor_sim::editor_text(a.editor);
  if (!replaced) {
    // Refused before the write, or written and then not read back as asked: never elsewhere.
    CHECK(now == s.document || (now.substr(0, from) == s.document.substr(0, from) &&
                                now.ends_with(std::string_view(s.document).substr(to))));
    return;
  }
  CHECK(s.text.find(u'\0') == std::u16string::npos);
  std::optional<std::string> bytes;
  if (code_page == 65001) {
    bytes = wide_to_utf8_strict(s.text);
  } else if (auto encoded = wide_to_code_page_no_best_fit(code_page, s.text); encoded && !encoded->used_default) {
    bytes = encoded->bytes;
  }
  CHECK(bytes.has_value());
  std::string expected = s.document;
  expected.replace(from, to - from, *bytes);
  CHECK(now == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const Application& a = application();
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const std::vector<std::string_view> parts = tavn::fuzz::split_input(input.substr(kHeader), "\x1E\x1E", 2);
  Setup s;
  s.code_page = kCodePages[data[0] % std::size(kCodePages)];
  s.limit = 1 + data[1] % 80;
  s.flags = data[2];
  s.document = std::string(parts[0]);
  const auto positions = static_cast<std::int64_t>(s.document.size()) + 1;
  s.anchor = (data[3] | (data[4] << 8)) % positions;
  s.caret = (data[5] | (data[6] << 8)) % positions;
  s.text = parts.size() > 1 ? units_of(parts[1]) : std::u16string(u"好");

  const std::size_t references = module_references_held();
  arrange(a.editor, s);
  check_read(a, s);
  arrange(a.editor, s);
  check_insert(a, s);
  arrange(a.editor, s);
  check_selection(a, s);
  (void)process_queued_messages();
  // Every holder went with its record: no hidden window, no module reference is left.
  CHECK(module_references_held() == references);
  return 0;
}
