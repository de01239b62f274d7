// SPDX-License-Identifier: Apache-2.0
// The edit's cut, copy, paste, clear and its one level of undo.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "platform/window_system/clipboard.h"

namespace tavn {
namespace {

using testdata::EditFixture;
using testdata::kEditId;
using testdata::select_range;

class EditClipboard : public EditFixture {
 protected:
  std::optional<std::u16string> clipboard() {
    if (!open_clipboard(parent_)) return std::nullopt;
    auto text = clipboard_text();
    (void)close_clipboard();
    return text;
  }
  void put_on_clipboard(const std::u16string& text) {
    ASSERT_TRUE(open_clipboard(parent_));
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_text(text));
    ASSERT_TRUE(close_clipboard());
  }
  std::size_t changes_heard() {
    std::size_t n = 0;
    for (const auto& h : parents_.log()) {
      if (h.window == parent_ && h.message == kWmCommand && h.wparam == (kEditId | (std::uintptr_t{kEnChange} << 16))) {
        ++n;
      }
    }
    return n;
  }
};

TEST_F(EditClipboard, CutCopyPasteAndClearGoThroughTheClipboard) {
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 200, 60});
  ASSERT_TRUE(set_edit_text(edit, u"abcd"));
  put_on_clipboard(u"before");

  select_range(edit, 2, 2);
  (void)send_message(edit, kWmCopy, 0, 0);
  EXPECT_EQ(clipboard(), u"before");  // nothing selected: the clipboard is left alone

  select_range(edit, 1, 3);
  (void)send_message(edit, kWmCopy, 0, 0);
  EXPECT_EQ(clipboard(), u"bc");
  EXPECT_EQ(clipboard_owner(), edit);
  EXPECT_EQ(edit_text(edit), u"abcd");

  parents_.log().clear();
  (void)send_message(edit, kWmCut, 0, 0);
  EXPECT_EQ(edit_text(edit), u"ad");
  EXPECT_EQ(changes_heard(), 1U);

  put_on_clipboard(u"x\r\ny");
  select_range(edit, 2, 2);
  (void)send_message(edit, kWmPaste, 0, 0);
  EXPECT_EQ(edit_text(edit), u"adx\r\ny");

  select_range(edit, 0, 2);
  (void)send_message(edit, kWmClear, 0, 0);
  EXPECT_EQ(edit_text(edit), u"x\r\ny");
  EXPECT_EQ(clipboard(), u"x\r\ny");

  // A single-line edit pastes up to the first line break.
  const WindowHandle line = make_edit(0, {0, 100, 200, 20});
  (void)send_message(line, kWmPaste, 0, 0);
  EXPECT_EQ(edit_text(line), u"x");

  // A read-only edit only copies.
  const WindowHandle shown = make_edit(kEsReadOnly, {0, 130, 200, 20});
  ASSERT_TRUE(set_edit_text(shown, u"fixed"));
  select_range(shown, 0, 2);
  for (const std::uint32_t message : {kWmCut, kWmClear, kWmPaste}) (void)send_message(shown, message, 0, 0);
  EXPECT_EQ(edit_text(shown), u"fixed");
  EXPECT_EQ(clipboard(), u"x\r\ny");
  (void)send_message(shown, kWmCopy, 0, 0);
  EXPECT_EQ(clipboard(), u"fi");
}

TEST_F(EditClipboard, UndoPutsBackTheLastChangeAndUndoingAgainRedoesIt) {
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 200, 60});
  EXPECT_EQ(send_message(edit, kEmCanUndo, 0, 0), 0);
  EXPECT_EQ(send_message(edit, kEmUndo, 0, 0), 0);  // a multi-line edit with nothing to undo

  // Characters typed in a row undo together.
  (void)set_focus(edit);
  type_text(u"hey");
  (void)process_queued_messages();
  ASSERT_EQ(edit_text(edit), u"hey");
  EXPECT_EQ(send_message(edit, kEmCanUndo, 0, 0), 1);
  parents_.log().clear();
  EXPECT_EQ(send_message(edit, kWmUndo, 0, 0), 1);
  EXPECT_EQ(edit_text(edit), u"");
  EXPECT_EQ(changes_heard(), 1U);
  EXPECT_EQ(send_message(edit, kEmUndo, 0, 0), 1);
  EXPECT_EQ(edit_text(edit), u"hey");

  // A replacement is its own change, and the selection comes back with the text.
  select_range(edit, 0, 1);
  const std::u16string with = u"J";
  (void)send_message(edit, kEmReplaceSel, 1, reinterpret_cast<std::intptr_t>(with.c_str()));
  EXPECT_EQ(edit_text(edit), u"Jey");
  (void)send_message(edit, kEmUndo, 0, 0);
  EXPECT_EQ(edit_text(edit), u"hey");
  std::uint32_t start = 9;
  std::uint32_t end = 9;
  (void)send_message(edit, kEmGetSel, reinterpret_cast<std::uintptr_t>(&start), reinterpret_cast<std::intptr_t>(&end));
  EXPECT_EQ(start, 0U);
  EXPECT_EQ(end, 1U);

  // A paste undoes too; a replacement that may not be undone, and WM_SETTEXT, forget it.
  put_on_clipboard(u"!");
  select_range(edit, 3, 3);
  (void)send_message(edit, kWmPaste, 0, 0);
  EXPECT_EQ(edit_text(edit), u"hey!");
  (void)send_message(edit, kWmUndo, 0, 0);
  EXPECT_EQ(edit_text(edit), u"hey");
  (void)send_message(edit, kEmReplaceSel, 0, reinterpret_cast<std::intptr_t>(with.c_str()));
  EXPECT_EQ(send_message(edit, kEmCanUndo, 0, 0), 0);
  (void)send_message(edit, kEmReplaceSel, 1, reinterpret_cast<std::intptr_t>(with.c_str()));
  ASSERT_EQ(send_message(edit, kEmCanUndo, 0, 0), 1);
  const std::string text = "new";
  (void)send_message(edit, kWmSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  EXPECT_EQ(send_message(edit, kEmCanUndo, 0, 0), 0);
  EXPECT_EQ(send_message(edit, kEmUndo, 0, 0), 0);
  EXPECT_EQ(edit_text(edit), u"new");

  // A single-line edit answers TRUE with nothing to undo.
  const WindowHandle line = make_edit(0, {0, 100, 200, 20});
  EXPECT_EQ(send_message(line, kEmUndo, 0, 0), 1);
}

}  // namespace
}  // namespace tavn
