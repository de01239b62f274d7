// SPDX-License-Identifier: Apache-2.0
// The text before a Scintilla editor's caret, read with the editor's messages: how much comes
// back, whether it reaches the document's start, which editors refuse, and the record a native
// insertion would start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "native_editor_text.h"
#include "platform/window_system/window_objects.h"
#include "scintilla_editor.h"

namespace tavn::tip {
namespace {

using sim::scintilla::EditorSelection;

struct Read {
  NativeRead result = NativeRead::Failed;
  std::u16string text;
  bool document_start = false;
  WindowCaretInsert record;
};

// Through the entry, or the Scintilla reader itself; either empties a record left from before.
Read read_before(WindowHandle editor, bool through_entry = true) {
  Read read;
  read.record.window = 99;
  read.record.document = 99;
  read.result = through_entry ? ReadTextBeforeCaret(editor.value, 64, &read.text, &read.document_start, &read.record)
                              : ReadScintillaTextBefore(editor.value, 64, read.text, read.document_start, &read.record);
  return read;
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class ScintillaTextTest : public testing::ScintillaEditorTest {};

TEST_F(ScintillaTextTest, AtMost64UnitsBeforeTheCaretInTheDocumentsCodePage) {
  const std::string seventy = repeated("字", 70);
  // The 64th character back is a pair: 65 units, of which the last 64 begin with its low half.
  const std::string pair_cut = repeated("字", 6) + "😀" + repeated("字", 63);
  const struct {
    const char* name;
    std::string text;
    std::int64_t code_page;
    std::function<void(WindowHandle)> arrange;
    NativeRead result;
    std::u16string expected;
    bool document_start;
    bool record_filled;
  } cases[] = {
      {"a short UTF-8 text", "ab你", 65001, {}, NativeRead::Read, u"ab你", true, true},
      {"70 characters", seventy, 65001, {}, NativeRead::Read, std::u16string(64, u'字'), false, true},
      {"a pair cut at the front", pair_cut, 65001, {}, NativeRead::Read, std::u16string(63, u'字'), false, true},
      {"64 pairs", repeated("😀", 64), 65001, {}, NativeRead::Read, [] {
         std::u16string last;
         for (int i = 0; i < 32; ++i) last += u"😀";
         return last;
       }(), false, true},
      {"an empty document", "", 65001, {}, NativeRead::Read, u"", true, true},
      {"the caret inside", "abcdef", 65001, [](WindowHandle e) { select(e, 2, 2); }, NativeRead::Read, u"ab", true,
       true},
      {"a non-empty selection", "abcdef", 65001, [](WindowHandle e) { select(e, 1, 3); }, NativeRead::Failed, u"",
       false, false},
      {"two selections", "abcdef", 65001,
       [](WindowHandle e) { sim::scintilla::set_editor_selections(e, {{2, 2}, {4, 4}}); }, NativeRead::Failed, u"",
       false, false},
      {"bytes that are no UTF-8", "a\xFF", 65001, {}, NativeRead::Failed, u"", false, false},
      {"a CP1252 document", "caf\xE9", 1252, {}, NativeRead::Read, u"café", true, false},
      {"a CP936 document", "\xC4\xE3\xBA\xC3", 936, {}, NativeRead::Read, u"你好", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor(c.text, c.code_page);
    if (c.arrange) c.arrange(editor);
    const Read got = read_before(editor);
    const Read direct = read_before(editor, false);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(direct.result, c.result);
    EXPECT_EQ(direct.record.window, got.record.window);
    EXPECT_EQ(direct.record.document, got.record.document);
    if (c.result == NativeRead::Read) {
      EXPECT_EQ(got.text, c.expected);
      EXPECT_EQ(got.document_start, c.document_start);
    }
    if (c.record_filled) {
      EXPECT_EQ(got.record.window, editor.value);
      EXPECT_EQ(got.record.owner_window, frame().value);
      EXPECT_EQ(got.record.document, call(editor, scintilla::kSciGetDocPointer));
      EXPECT_EQ(got.record.caret, call(editor, scintilla::kSciGetCurrentPos));
      EXPECT_EQ(got.record.kind, NativeEditorKind::Scintilla);
      EXPECT_EQ(got.record.text_before, got.text);
    } else {
      EXPECT_EQ(got.record.window, 0U);
      EXPECT_EQ(got.record.document, 0);
      EXPECT_EQ(got.record.kind, NativeEditorKind::ObjectModel);
      EXPECT_EQ(got.record.caret, -1);
    }
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaTextTest, AChangeBetweenTheReadAndTheRecheckFailsIt) {
  const struct {
    const char* name;
    std::function<void(WindowHandle editor, WindowHandle frame)> change;
  } cases[] = {
      {"the focus moves", [](WindowHandle, WindowHandle frame) { (void)set_focus(frame); }},
      {"the caret alone moves", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetCurrentPos, 1); }},
      {"the anchor alone moves", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetAnchor, 1); }},
      {"a second selection",
       [](WindowHandle e, WindowHandle) { sim::scintilla::set_editor_selections(e, {{3, 3}, {1, 1}}); }},
      {"the code page changes", [](WindowHandle e, WindowHandle) { (void)call(e, scintilla::kSciSetCodePage, 1252); }},
      {"another document, the caret where it was",
       [](WindowHandle e, WindowHandle frame) {
         // Another editor's "abc": it goes with the application's window.
         const WindowHandle other = sim::scintilla::create_editor(frame, 65001, 2).value();
         sim::scintilla::set_editor_text(other, "abc");
         (void)call(e, scintilla::kSciSetDocPointer, 0, call(other, scintilla::kSciGetDocPointer));
         select(e, 3, 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc");
    ASSERT_EQ(read_before(editor).result, NativeRead::Read);
    const WindowHandle application = frame();
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message == scintilla::kSciGetTextRangeFull) c.change(editor, application);
    });
    const Read got = read_before(editor);
    EXPECT_EQ(got.result, NativeRead::Failed);
    EXPECT_EQ(got.record.window, 0U);
    EXPECT_EQ(got.record.document, 0);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaTextTest, SeveralSelectionsBeforeTheReadFailItEvenWhenOneIsLeftAfter) {
  const struct {
    const char* name;
    std::uint32_t asked;
    std::function<void(WindowHandle)> arrange;
  } cases[] = {
      {"two selections, then one", scintilla::kSciGetSelections,
       [](WindowHandle e) { sim::scintilla::set_editor_selections(e, {{3, 3}, {1, 1}}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = open_editor("abc");
    c.arrange(editor);
    // Once asked, the editor has one empty selection at the caret again.
    sim::scintilla::set_editor_message_hook(editor, [&, editor](std::uint32_t message) {
      if (message == c.asked) sim::scintilla::set_editor_selections(editor, {{3, 3}});
    });
    EXPECT_EQ(read_before(editor).result, NativeRead::Failed);
    EXPECT_TRUE(destroy_window(editor));
  }
}

TEST_F(ScintillaTextTest, AnEditorThatIsNotTheFocusedWindowOfTheForegroundIsNotRead) {
  const WindowHandle editor = open_editor("abc");
  (void)set_focus(frame());
  EXPECT_EQ(read_before(editor).result, NativeRead::Failed);
  (void)set_focus(editor);
  set_foreign_foreground(ForeignForeground{"other.exe", 4242, 77, 78, {}, {}});
  EXPECT_EQ(read_before(editor).result, NativeRead::Failed);
  // Coming back to the front, the application's window is active and the editor focused again.
  set_foreign_foreground(std::nullopt);
  ASSERT_TRUE(set_active_window(frame()));
  (void)set_focus(editor);
  EXPECT_EQ(read_before(editor).result, NativeRead::Read);
}

// An editor of the class's name whose answers the test gives, to see what the reader takes on
// trust: ten bytes of "a" before a caret at 10.
struct EditorAnswers {
  std::int64_t document = 1;
  std::int64_t length = 10;
  std::function<std::int64_t(std::int64_t)> position_before = [](std::int64_t p) { return p - 1; };
  std::int64_t copied_short_by = 0;
};

class ScintillaAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowClass answering;
    answering.name = scintilla::kClassName;
    answering.procedure = [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
      return answer(w, m, wp, lp);
    };
    ASSERT_TRUE(register_class(std::move(answering)));
    CreateWindowParams params;
    params.class_name = scintilla::kClassName;
    params.style = kWsPopup;
    window_ = create_window_ex(params).value();
    ASSERT_TRUE(set_active_window(window_));
    (void)set_focus(window_);
  }
  void TearDown() override {
    (void)destroy_window(window_);
    (void)unregister_class(scintilla::kClassName);
  }
  std::intptr_t answer(WindowHandle w, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
      case scintilla::kSciGetDocPointer: return answers_.document;
      case scintilla::kSciGetCurrentPos:
      case scintilla::kSciGetAnchor: return 10;
      case scintilla::kSciGetLength: return answers_.length;
      case scintilla::kSciGetSelections: return 1;
      case scintilla::kSciGetCodePage: return 65001;
      case scintilla::kSciPositionBefore: return answers_.position_before(static_cast<std::int64_t>(wparam));
      case scintilla::kSciGetTextRangeFull: {
        auto* range = reinterpret_cast<scintilla::TextRangeFull*>(lparam);
        const std::int64_t count = range->end - range->start - answers_.copied_short_by;
        std::fill(range->text, range->text + count, 'a');
        range->text[count] = '\0';
        return count;
      }
      default: return def_window_proc(w, message, wparam, lparam);
    }
  }

  EditorAnswers answers_;
  WindowHandle window_;
};

TEST_F(ScintillaAnswersTest, PositionsThatDoNotGoBackAndBytesThatDoNotComeBackFailTheRead) {
  const struct {
    const char* name;
    int limit;
    EditorAnswers answers;
    NativeRead result;
  } cases[] = {
      {"an honest editor", 64, {}, NativeRead::Read},
      {"a position that does not go back", 64, {.position_before = [](std::int64_t p) { return p; }},
       NativeRead::Failed},
      {"a negative position", 64, {.position_before = [](std::int64_t) { return -1; }}, NativeRead::Failed},
      {"more than four bytes a character", 2, {.position_before = [](std::int64_t p) { return p - 5; }},
       NativeRead::Failed},
      {"at most four bytes a character", 3, {.position_before = [](std::int64_t p) { return p - 5; }},
       NativeRead::Read},
      {"fewer bytes copied", 64, {.copied_short_by = 1}, NativeRead::Failed},
      {"a length short of the caret", 64, {.length = 9}, NativeRead::Failed},
      {"no document", 64, {.document = 0}, NativeRead::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers_ = c.answers;
    std::u16string text;
    bool document_start = false;
    EXPECT_EQ(ReadTextBeforeCaret(window_.value, c.limit, &text, &document_start, nullptr), c.result);
    if (c.result == NativeRead::Read) {
      EXPECT_EQ(text, std::u16string(std::min(10, c.limit), u'a'));
    }
  }
}

}  // namespace
}  // namespace tavn::tip
