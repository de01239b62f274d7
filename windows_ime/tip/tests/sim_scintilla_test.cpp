// SPDX-License-Identifier: Apache-2.0
// The simulated Scintilla editor the bridge's tests run against: characters in its code pages,
// documents shared between windows and alive while one holds them, and the notifications its
// parent hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/window_objects.h"
#include "scintilla_editor.h"

namespace tavn::tip {
namespace {

namespace sci = scintilla;
using sim::scintilla::EditorSelection;

// Sends messages to simulated Scintilla windows and checks the text, carets and documents that
// result. Positions are byte offsets in the document's code page, so one character can span
// several. Windows can share a document, which is counted as live while one of them holds it. The
// parent frame hears of a text change while the message is being handled, but of the update only
// once the queue has been processed.
class SimScintillaTest : public testing::ScintillaEditorTest {};

// Holds copies of the notification's fields, so the list can be checked after the handler has
// returned. The defaulted comparison lets whole lists be compared.
struct Heard {
  std::uint32_t code;
  std::int32_t modification_type;
  std::int64_t position;
  std::int64_t length;
  friend bool operator==(const Heard&, const Heard&) = default;
};

TEST_F(SimScintillaTest, PositionBeforeStepsOverWholeCharactersOfTheCodePage) {
  // "a你😀" takes 1 + 3 + 4 bytes, so the steps back from 8 are 4, 1 and 0. Bytes that form no whole
  // UTF-8 character count one by one. In CP936 the two-byte pairs stay together, giving 5, 3, 2
  // and 0.
  const struct {
    const char* name;
    std::string text;
    std::int64_t code_page;
    std::vector<std::int64_t> starts;  // from the end back to 0
  } cases[] = {
      {"UTF-8", "a你😀", 65001, {8, 4, 1, 0}},
      {"a stray trail byte and a cut sequence", "a\x80\xE4\xBD", 65001, {4, 3, 2, 1, 0}},
      {"CP936", "\xC4\xE3" "a\xBA\xC3", 936, {5, 3, 2, 0}},
      {"CP1252", "caf\xE9", 1252, {4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor(c.text, c.code_page);
    std::vector<std::int64_t> starts{call(editor, sci::kSciGetLength)};
    while (starts.back() > 0) starts.push_back(call(editor, sci::kSciPositionBefore, starts.back()));
    EXPECT_EQ(starts, c.starts);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(SimScintillaTest, ADocumentSharedByPointerLivesWhileAWindowHoldsIt) {
  // Later counts are compared with this one, so documents that already exist do not matter.
  const std::size_t documents = sim::scintilla::live_editor_documents();
  const WindowHandle first = open_editor("shared");
  const WindowHandle second = open_editor("other");
  const std::int64_t document = call(first, sci::kSciGetDocPointer);
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents + 2);

  (void)call(second, sci::kSciSetDocPointer, 0, document);
  EXPECT_EQ(sim::scintilla::editor_text(second), "shared");
  // The second window was the last holder of "other", so that document is gone and the shared one
  // remains.
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents + 1);
  // An edit in one window is the other's too, and moves its caret.
  select(second, 0, 0);
  (void)call(second, kWmChar, u'>');
  EXPECT_EQ(sim::scintilla::editor_text(first), ">shared");
  // The first window's caret was at 6, behind "shared"; the byte inserted at 0 through the other
  // window pushes it to 7.
  EXPECT_EQ(call(first, sci::kSciGetCurrentPos), 7);

  ASSERT_TRUE(destroy_window(first));
  // The second window still holds the document, so its pointer stays valid after the first is
  // destroyed.
  EXPECT_EQ(call(second, sci::kSciGetDocPointer), document);
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents + 1);
  // A pointer to no document is ignored; 0 is a new, empty one.
  (void)call(second, sci::kSciSetDocPointer, 0, document + 1);
  EXPECT_EQ(call(second, sci::kSciGetDocPointer), document);
  (void)call(second, sci::kSciSetDocPointer, 0, 0);
  EXPECT_NE(call(second, sci::kSciGetDocPointer), document);
  EXPECT_EQ(sim::scintilla::editor_text(second), "");
  // The count stays the same because the new empty document takes the place of the shared one,
  // which lost its last holder.
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents + 1);
  ASSERT_TRUE(destroy_window(second));
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents);
}

TEST_F(SimScintillaTest, TheParentHearsEachChangeAroundItAndTheUpdateAfterTheQueuedMessages) {
  const WindowHandle editor = open_editor("abcd");
  std::vector<Heard> heard;
  // The handler captures heard by reference, so it has to be removed, under the same id 1, before
  // heard goes out of scope. It passes each message on, so the frame still handles them as usual.
  ASSERT_TRUE(set_window_subclass(
      frame(),
      [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        if (m == kWmNotify) {
          const auto* n = reinterpret_cast<const sci::Notification*>(lp);
          EXPECT_EQ(n->header.from, editor.value);
          heard.push_back({n->header.code, n->modification_type, n->position, n->length});
        }
        return def_subclass_proc(w, m, wp, lp);
      },
      1, 0));
  select(editor, 1, 3);
  const std::string replacement = "xyz";
  (void)call(editor, sci::kSciReplaceSel, 0, reinterpret_cast<std::intptr_t>(replacement.c_str()));
  // Replacing [1, 3) with three bytes is heard as two pairs, first for the 2 bytes removed at 1,
  // then for the 3 inserted at 1. The list is compared before the queue is processed, so these
  // must have arrived during the call itself.
  const std::vector<Heard> during = {
      {sci::kScnModified, 0x800, 1, 2}, {sci::kScnModified, 0x2 | 0x10, 1, 2},
      {sci::kScnModified, 0x400, 1, 3}, {sci::kScnModified, 0x1 | 0x10, 1, 3}};
  EXPECT_EQ(heard, during);
  (void)process_queued_messages();
  ASSERT_EQ(heard.size(), during.size() + 1);
  EXPECT_EQ(heard.back().code, sci::kScnUpdateUi);
  EXPECT_EQ(sim::scintilla::editor_text(editor), "axyzd");
  // The caret ends behind the new text, at 1 + 3 = 4, with nothing selected.
  EXPECT_EQ(sim::scintilla::editor_selections(editor), (std::vector<EditorSelection>{{4, 4}}));
  EXPECT_TRUE(remove_window_subclass(frame(), 1));
}

TEST_F(SimScintillaTest, TypingBackspaceAndAReadOnlyDocumentAsTheComponentHandlesThem) {
  const WindowHandle editor = open_editor("a");
  // The loop sends UTF-16 units, so 😀 arrives as two messages that the editor must join into one
  // four-byte character.
  for (const char16_t unit : std::u16string(u"你😀")) (void)call(editor, kWmChar, unit);
  EXPECT_EQ(sim::scintilla::editor_text(editor), "a你😀");
  (void)call(editor, kWmChar, 8);
  // One backspace removes the whole of 😀, not just its last byte or half.
  EXPECT_EQ(sim::scintilla::editor_text(editor), "a你");
  (void)call(editor, sci::kSciSetReadOnly, 1);
  (void)call(editor, kWmChar, u'b');
  const std::string more = "c";
  (void)call(editor, sci::kSciReplaceSel, 0, reinterpret_cast<std::intptr_t>(more.c_str()));
  // Neither typing nor replacing the selection changes the text once it is read-only.
  EXPECT_EQ(sim::scintilla::editor_text(editor), "a你");
  std::string buffer(8, '#');
  // An end of -1 reads to the end of the document. From 1 that is the three bytes of 你; the result
  // is 3, but a NUL is written after them, so four bytes are compared.
  sci::TextRangeFull range{1, -1, buffer.data()};
  EXPECT_EQ(call(editor, sci::kSciGetTextRangeFull, 0, reinterpret_cast<std::intptr_t>(&range)), 3);
  EXPECT_EQ(buffer.substr(0, 4), std::string("你\0", 4));
}

}  // namespace
}  // namespace tavn::tip
