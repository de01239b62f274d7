// SPDX-License-Identifier: Apache-2.0
// A selection captured in a Scintilla editor and replaced later: what is captured, which editors
// refuse, and a replacement written only while the editor still shows what was captured.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "native_selection.h"
#include "scintilla_editor.h"

namespace tavn::tip {
namespace {

using sim::scintilla::EditorSelection;

class NativeSelectionTest : public testing::ScintillaEditorTest {
 protected:
  // Counts the writes that reach the editor.
  void count_writes(WindowHandle editor) {
    sim::scintilla::set_editor_message_hook(editor, [this](std::uint32_t message) {
      if (message == scintilla::kSciReplaceSel) ++writes_;
    });
  }
  int writes_ = 0;
};

TEST_F(NativeSelectionTest, TheFocusedEditorsOneStreamSelectionIsCapturedWithItsDocument) {
  const WindowHandle editor = open_editor("12abc34");
  select(editor, 5, 2);
  NativeSelection captured;
  ASSERT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Captured);
  EXPECT_EQ(captured.window, editor.value);
  EXPECT_EQ(captured.owner_window, frame().value);
  EXPECT_EQ(captured.document, call(editor, scintilla::kSciGetDocPointer));
  EXPECT_EQ(captured.anchor, 5);
  EXPECT_EQ(captured.caret, 2);
  EXPECT_EQ(captured.code_page, 65001U);
  EXPECT_EQ(captured.document_bytes, "12abc34");
  EXPECT_EQ(captured.selected_text, u"abc");
  EXPECT_TRUE(captured.holder);
  EXPECT_TRUE(SelectionUnchanged(captured));
  (void)call(editor, kWmChar, u'x');
  EXPECT_FALSE(SelectionUnchanged(captured));
}

TEST_F(NativeSelectionTest, WindowsAndEditorsThatCannotBeCapturedSaySo) {
  const struct {
    const char* name;
    std::string text;
    std::int64_t code_page;
    std::function<void(WindowHandle editor, WindowHandle frame)> arrange;
    SelectionCapture result;
    std::u16string selected;
  } cases[] = {
      {"a CP1252 selection", "caf\xE9!", 1252, [](WindowHandle e, WindowHandle) { select(e, 0, 4); },
       SelectionCapture::Captured, u"café"},
      {"read-only", "abc", 65001, [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetReadOnly, 1); },
       SelectionCapture::Failed, u""},
      {"a rectangular selection", "abc", 65001,
       [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetSelectionMode, 1); },
       SelectionCapture::Failed, u""},
      {"two selections", "abc", 65001,
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{0, 1}, {2, 3}}); },
       SelectionCapture::Failed, u""},
      {"bytes that are no UTF-8", "a\xFF", 65001, [](WindowHandle e, WindowHandle) { select(e, 0, 2); },
       SelectionCapture::Failed, u""},
      {"not focused", "abc", 65001, [](WindowHandle, WindowHandle f) { (void)set_focus(f); }, SelectionCapture::Failed,
       u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor(c.text, c.code_page);
    c.arrange(editor, frame());
    NativeSelection captured;
    captured.document = 5;  // left from before: every capture starts empty
    EXPECT_EQ(CaptureScintillaSelection(editor.value, captured), c.result);
    EXPECT_EQ(captured.selected_text, c.selected);
    if (c.result != SelectionCapture::Captured) {
      EXPECT_EQ(captured.document, 0);
      EXPECT_FALSE(captured.holder);
    }
    EXPECT_TRUE(destroy_window(editor));
  }
  NativeSelection none;
  EXPECT_EQ(CaptureScintillaSelection(frame().value, none), SelectionCapture::NotScintilla);
  EXPECT_EQ(CaptureScintillaSelection(0, none), SelectionCapture::NotScintilla);
}

TEST_F(NativeSelectionTest, AChangeWhileTheDocumentIsReadFailsTheCapture) {
  const struct {
    const char* name;
    std::function<void(WindowHandle editor, WindowHandle frame)> change;
  } cases[] = {
      {"the focus moves", [](WindowHandle, WindowHandle f) { (void)set_focus(f); }},
      {"the caret alone moves", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetCurrentPos, 3); }},
      {"the anchor alone moves", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetAnchor, 2); }},
      {"text after the selection", [](WindowHandle e, WindowHandle) { sim::scintilla::replace_editor_text(e, 4, 4, "!"); }},
      {"the code page", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetCodePage, 1252); }},
      {"a second selection",
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{0, 1}, {3, 3}}); }},
      {"rectangular", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetSelectionMode, 1); }},
      {"read-only", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetReadOnly, 1); }},
      {"another document", [](WindowHandle e, WindowHandle frame) {
         const WindowHandle other = sim::scintilla::create_editor(frame, 65001, 2).value();
         sim::scintilla::set_editor_text(other, "abcd");
         (void)call(e, scintilla::kSciSetDocPointer, 0, call(other, scintilla::kSciGetDocPointer));
         select(e, 0, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abcd");
    select(editor, 0, 1);
    const WindowHandle application = frame();
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message == scintilla::kSciGetTextRangeFull) c.change(editor, application);
    });
    NativeSelection captured;
    EXPECT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Failed);
    EXPECT_FALSE(captured.holder);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(NativeSelectionTest, AnEditorThatCannotBeCapturedWhenFirstAskedIsNotCapturedThoughItCanBeAfter) {
  const struct {
    const char* name;
    std::function<void(WindowHandle editor, WindowHandle frame)> arrange;
    std::uint32_t asked;
    std::function<void(WindowHandle editor)> once_asked;
  } cases[] = {
      {"not focused", [](WindowHandle, WindowHandle f) { (void)set_focus(f); }, scintilla::kSciGetDocPointer,
       [](WindowHandle e) { (void)set_focus(e); }},
      {"read-only", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetReadOnly, 1); },
       scintilla::kSciGetReadOnly, [](WindowHandle e) { (void)call(e, scintilla::kSciSetReadOnly, 0); }},
      {"rectangular", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetSelectionMode, 1); },
       scintilla::kSciGetSelectionMode, [](WindowHandle e) { (void)call(e, scintilla::kSciSetSelectionMode, 0); }},
      {"two selections",
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{0, 1}, {2, 3}}); },
       scintilla::kSciGetSelections, [](WindowHandle e) { sim::scintilla::set_editor_selections(e, {{0, 1}}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc");
    select(editor, 0, 1);
    c.arrange(editor, frame());
    bool done = false;
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message != c.asked || std::exchange(done, true)) return;
      c.once_asked(editor);
    });
    NativeSelection captured;
    EXPECT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Failed);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(NativeSelectionTest, ReplacingAbcByXyShortensTheDocumentByOneAndPutsTheCaretAfterIt) {
  const WindowHandle editor = open_editor("12abc34");
  select(editor, 2, 5);
  NativeSelection captured;
  ASSERT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Captured);
  ASSERT_TRUE(ReplaceScintillaSelection(captured, u"xy"));
  EXPECT_EQ(sim::scintilla::editor_text(editor), "12xy34");
  EXPECT_EQ(call(editor, scintilla::kSciGetLength), 6);
  EXPECT_EQ(sim::scintilla::editor_selections(editor), (std::vector<EditorSelection>{{4, 4}}));
}

TEST_F(NativeSelectionTest, AReplacementThatDoesNotReadBackAsAskedIsReported) {
  // The application acts on each write of "xy" over "abc" in "12abc34", once the editor did it.
  const struct {
    const char* name;
    std::function<void(WindowHandle)> after_write;
    std::string text_after;
  } cases[] = {
      {"nothing", {}, "12xy34"},
      {"other bytes of the same length",
       [](WindowHandle e) {
         sim::scintilla::replace_editor_text(e, 2, 4, "zz");
         select(e, 4, 4);
       },
       "12zz34"},
      {"the caret alone elsewhere", [](WindowHandle e) { (void)call(e, scintilla::kSciSetCurrentPos, 0); }, "12xy34"},
      {"the anchor elsewhere", [](WindowHandle e) { select(e, 2, 4); }, "12xy34"},
      {"another code page", [](WindowHandle e) { (void)call(e, scintilla::kSciSetCodePage, 1252); }, "12xy34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("12abc34");
    select(editor, 2, 5);
    NativeSelection captured;
    ASSERT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Captured);
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message == scintilla::kSciReplaceSel && c.after_write) c.after_write(editor);
    });
    EXPECT_EQ(ReplaceScintillaSelection(captured, u"xy"), !c.after_write);
    EXPECT_EQ(sim::scintilla::editor_text(editor), c.text_after);
    captured = {};
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(NativeSelectionTest, TextsTheCodePageCannotHoldAndChangedSelectionsAreRefusedBeforeAnyWrite) {
  const struct {
    const char* name;
    std::int64_t code_page;
    std::u16string text;
    std::function<void(WindowHandle)> change;
    bool replaced;
    std::string document_after;
  } cases[] = {
      {"a character CP1252 holds", 1252, u"é€", {}, true, "1\xE9\x80" "4"},
      {"a character CP1252 cannot hold", 1252, u"é好", {}, false, "1ab4"},
      {"a lone surrogate in UTF-8", 65001, std::u16string(1, char16_t{0xDC00}), {}, false, "1ab4"},
      {"a zero character", 65001, std::u16string(u"x\0", 2), {}, false, "1ab4"},
      {"the application typed meanwhile", 65001, u"xy", [](WindowHandle e) { (void)call(e, kWmChar, u'z'); }, false,
       "1z4"},
      {"the selection moved meanwhile", 65001, u"xy", [](WindowHandle e) { select(e, 1, 2); }, false, "1ab4"},
      {"the text beside it changed meanwhile", 65001, u"xy",
       [](WindowHandle e) { sim::scintilla::replace_editor_text(e, 3, 4, "5"); }, false, "1ab5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("1ab4", c.code_page);
    select(editor, 1, 3);
    NativeSelection captured;
    ASSERT_EQ(CaptureScintillaSelection(editor.value, captured), SelectionCapture::Captured);
    if (c.change) c.change(editor);
    writes_ = 0;
    count_writes(editor);
    EXPECT_EQ(ReplaceScintillaSelection(captured, c.text), c.replaced);
    EXPECT_EQ(writes_, c.replaced ? 1 : 0);
    EXPECT_EQ(sim::scintilla::editor_text(editor), c.document_after);
    captured = {};
    EXPECT_TRUE(destroy_window(editor));
  }
}

}  // namespace
}  // namespace tavn::tip
