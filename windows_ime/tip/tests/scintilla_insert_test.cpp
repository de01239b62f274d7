// SPDX-License-Identifier: Apache-2.0
// A commit written into a Scintilla editor natively: which editors and texts are refused before
// anything is written, a write that the application's own change overtook, the read-back, and the
// document held in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window_system/module_references.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_objects.h"
#include "scintilla_document_holder.h"
#include "scintilla_editor.h"
#include "scintilla_insert.h"

namespace tavn::tip {
namespace {

using sim::scintilla::EditorSelection;

class ScintillaInsertTest : public testing::ScintillaEditorTest {};

void expect_empty(const WindowCaretInsert& record) {
  EXPECT_EQ(record.window, 0U);
  EXPECT_EQ(record.document, 0);
  EXPECT_EQ(record.caret, -1);
  EXPECT_FALSE(record.scintilla_holder);
  EXPECT_TRUE(record.insertion.empty());
}

TEST_F(ScintillaInsertTest, EditorsAndTextsThatCannotTakeTheCommitAreRefusedBeforeAnyWrite) {
  const std::size_t references = module_references_held();
  const struct {
    const char* name;
    std::int64_t code_page;
    std::function<void(WindowHandle editor, WindowHandle frame)> arrange;
    std::u16string text;
  } cases[] = {
      {"a read-only editor", 65001, [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetReadOnly, 1); },
       u"好"},
      {"a rectangular selection", 65001,
       [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetSelectionMode, 1); }, u"好"},
      {"a caret in virtual space", 65001,
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{3, 3, 0, 2}}); }, u"好"},
      {"an anchor in virtual space", 65001,
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{3, 3, 1, 0}}); }, u"好"},
      {"inline IME interaction", 65001,
       [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetImeInteraction, 1); }, u"好"},
      {"a CP1252 document", 1252, {}, u"好"},
      {"a selection", 65001, [](WindowHandle e, WindowHandle) { select(e, 1, 3); }, u"好"},
      {"another window focused", 65001, [](WindowHandle, WindowHandle f) { (void)set_focus(f); }, u"好"},
      {"no text", 65001, {}, u""},
      {"a zero character", 65001, {}, std::u16string(u"a\0b", 3)},
      {"a document that cannot be held", 65001,
       [](WindowHandle, WindowHandle) { script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory); },
       u"好"},
      {"a lone surrogate", 65001, {}, std::u16string(1, char16_t{0xD800})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc", c.code_page);
    if (c.arrange) c.arrange(editor, frame());
    WindowCaretInsert record;
    record.window = 7;  // left from before: a refusal empties it
    EXPECT_FALSE(PrepareScintillaInsert(editor.value, c.text, &record));
    expect_empty(record);
    EXPECT_EQ(sim::scintilla::editor_text(editor), "abc");
    // Nothing holds the document any longer.
    EXPECT_EQ(module_references_held(), references);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaInsertTest, APreparedCommitIsWrittenAtTheCaretAndReadBack) {
  const WindowHandle editor = open_editor("ab你");
  WindowCaretInsert record;
  ASSERT_TRUE(PrepareScintillaInsert(editor.value, u"好😀", &record));
  EXPECT_EQ(record.window, editor.value);
  EXPECT_EQ(record.owner_window, frame().value);
  EXPECT_EQ(record.caret, 5);
  EXPECT_EQ(record.document_length, 5);
  EXPECT_EQ(record.text_before, u"ab你");
  EXPECT_EQ(record.insertion, "好😀");
  ASSERT_TRUE(record.scintilla_holder);

  EXPECT_TRUE(PerformScintillaInsert(record));
  EXPECT_EQ(sim::scintilla::editor_text(editor), "ab你好😀");
  EXPECT_EQ(sim::scintilla::editor_selections(editor), (std::vector<EditorSelection>{{12, 12}}));
  EXPECT_TRUE(VerifyScintillaInsert(record));
}

TEST_F(ScintillaInsertTest, TheApplicationsChangeBetweenPreparationAndWritePreventsTheWrite) {
  const struct {
    const char* name;
    std::function<void(WindowHandle editor, WindowHandle frame)> change;
    std::string text_after;
  } cases[] = {
      {"the text before the caret, same length",
       [](WindowHandle e, WindowHandle) { sim::scintilla::replace_editor_text(e, 0, 1, "x"); }, "xbc"},
      {"text after the caret", [](WindowHandle e, WindowHandle) { sim::scintilla::replace_editor_text(e, 3, 3, "d"); },
       "abcd"},
      {"the caret", [](WindowHandle e, WindowHandle) { select(e, 2, 2); }, "abc"},
      {"the focus", [](WindowHandle, WindowHandle f) { (void)set_focus(f); }, "abc"},
      {"a rectangular selection",
       [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetSelectionMode, 1); }, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc");
    WindowCaretInsert record;
    ASSERT_TRUE(PrepareScintillaInsert(editor.value, u"好", &record));
    c.change(editor, frame());
    EXPECT_FALSE(PerformScintillaInsert(record));
    EXPECT_EQ(sim::scintilla::editor_text(editor), c.text_after);
    record = {};
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaInsertTest, AWriteThatDoesNotReadBackAsPreparedIsReported) {
  // The application acts on each write of 好 (three bytes) after "abc", once the editor did it.
  const struct {
    const char* name;
    std::function<void(WindowHandle)> after_write;
    std::string text_after;
  } cases[] = {
      {"nothing", {}, "abc好"},
      {"other bytes of the same length",
       [](WindowHandle e) {
         sim::scintilla::replace_editor_text(e, 3, 6, "xyz");
         select(e, 6, 6);
       },
       "abcxyz"},
      {"a byte more after the caret", [](WindowHandle e) { sim::scintilla::replace_editor_text(e, 6, 6, "!"); },
       "abc好!"},
      {"the caret alone elsewhere", [](WindowHandle e) { (void)call(e, scintilla::kSciSetCurrentPos, 0); }, "abc好"},
      {"the anchor elsewhere", [](WindowHandle e) { select(e, 5, 6); }, "abc好"},
      {"a second selection", [](WindowHandle e) { sim::scintilla::set_editor_selections(e, {{6, 6}, {0, 0}}); },
       "abc好"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc");
    WindowCaretInsert record;
    ASSERT_TRUE(PrepareScintillaInsert(editor.value, u"好", &record));
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message == scintilla::kSciReplaceSel && c.after_write) c.after_write(editor);
    });
    EXPECT_EQ(PerformScintillaInsert(record), !c.after_write);
    EXPECT_EQ(sim::scintilla::editor_text(editor), c.text_after);
    record = {};
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaInsertTest, TheHeldDocumentOutlivesItsEditorAndGoesWithTheHoldersLastOwner) {
  const std::size_t references = module_references_held();
  const std::size_t documents = sim::scintilla::live_editor_documents();
  const WindowHandle editor = open_editor("abc");
  const std::int64_t document = call(editor, scintilla::kSciGetDocPointer);
  WindowCaretInsert record;
  ASSERT_TRUE(PrepareScintillaInsert(editor.value, u"好", &record));
  const auto* holder = static_cast<const ScintillaDocumentHolder*>(record.scintilla_holder.get());
  const WindowHandle hidden{holder->window()};
  EXPECT_EQ(call(hidden, scintilla::kSciGetDocPointer), document);
  EXPECT_FALSE(get_parent(hidden));
  EXPECT_EQ(module_references_held(), references + 1);

  WindowCaretInsert copy = record;
  record = {};
  EXPECT_TRUE(is_window(hidden));
  ASSERT_TRUE(destroy_window(editor));
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents + 1);
  copy = {};
  EXPECT_FALSE(is_window(hidden));
  EXPECT_EQ(module_references_held(), references);
  EXPECT_EQ(sim::scintilla::live_editor_documents(), documents);
}

TEST_F(ScintillaInsertTest, AHiddenWindowThatCannotBeMadeGivesNoHolderAndKeepsNoReference) {
  const std::size_t references = module_references_held();
  const WindowHandle editor = open_editor("abc");
  const std::int64_t document = call(editor, scintilla::kSciGetDocPointer);
  script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory);
  EXPECT_FALSE(holdScintillaDocument(editor.value, document));
  EXPECT_EQ(module_references_held(), references);
  // A document the hidden window cannot show.
  EXPECT_FALSE(holdScintillaDocument(editor.value, document + 1));
  EXPECT_EQ(module_references_held(), references);
  EXPECT_TRUE(holdScintillaDocument(editor.value, document));
}

}  // namespace
}  // namespace tavn::tip
