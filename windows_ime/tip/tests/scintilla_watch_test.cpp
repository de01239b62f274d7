// SPDX-License-Identifier: Apache-2.0
// A captured Scintilla selection watched through the editor's and its parent's messages: what
// makes the callback run, what does not, and the subclasses living as long as the watch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "native_selection.h"
#include "platform/window_system/window_objects.h"
#include "scintilla_editor.h"
#include "scintilla_watch.h"

namespace tavn::tip {
namespace {

namespace sci = scintilla;

class ScintillaWatchTest : public testing::ScintillaEditorTest {
 protected:
  void TearDown() override {
    // Its capture holds the document in a window of the class.
    watched_.reset();
    ScintillaEditorTest::TearDown();
  }
  // The focused editor with "12abc34", "abc" selected and watched.
  void watch(bool notify_focus_loss = false) {
    editor_ = open_editor("12abc34");
    select(editor_, 2, 5);
    (void)process_queued_messages();
    NativeSelection captured;
    ASSERT_EQ(CaptureScintillaSelection(editor_.value, captured), SelectionCapture::Captured);
    watched_ = WatchNativeSelection(captured, notify_focus_loss, [this] {
      ++calls_;
      caret_at_call_ = call(editor_, sci::kSciGetCurrentPos);
    });
    ASSERT_TRUE(watched_);
  }
  // The callback's calls the message caused, before anything queued runs.
  int calls_for(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    calls_ = 0;
    (void)send_message(window, message, wparam, lparam);
    return calls_;
  }
  void notify_parent(std::uint64_t from, std::uint32_t code, std::int32_t modification_type) {
    sci::Notification notification;
    notification.header = sci::NotifyHeader{from, 1, code};
    notification.modification_type = modification_type;
    (void)send_message(frame(), kWmNotify, 1, reinterpret_cast<std::intptr_t>(&notification));
  }

  WindowHandle editor_;
  std::optional<WatchedSelection> watched_;
  int calls_ = 0;
  std::int64_t caret_at_call_ = -1;
};

TEST_F(ScintillaWatchTest, KeysOtherThanModifiersAndClicksRunTheCallbackBeforeTheEditorSeesThem) {
  watch();
  const struct {
    const char* name;
    std::uint32_t message;
    std::uintptr_t wparam;
    int calls;
  } cases[] = {
      {"Shift", kWmKeyDown, kVkShift, 0},
      {"Ctrl", kWmKeyDown, kVkControl, 0},
      {"Alt", kWmKeyDown, kVkMenu, 0},
      {"the left Windows key", kWmKeyDown, kVkLWin, 0},
      {"the right Windows key", kWmKeyDown, kVkRWin, 0},
      {"a letter", kWmKeyDown, 'A', 1},
      {"an arrow", kWmKeyDown, kVkLeft, 1},
      {"a key's release", kWmKeyUp, 'A', 0},
      {"a left click", kWmLButtonDown, 0, 1},
      {"a right click", kWmRButtonDown, 0, 1},
      {"a middle click", kWmMButtonDown, 0, 1},
      {"the focus leaving, not asked for", kWmKillFocus, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(calls_for(editor_, c.message, c.wparam, 0), c.calls);
    // The callback ran first: the editor had not moved the caret yet.
    if (c.calls != 0) {
      EXPECT_EQ(caret_at_call_, 5);
    }
    select(editor_, 2, 5);
    (void)process_queued_messages();
  }
}

TEST_F(ScintillaWatchTest, TheFocusLeavingRunsTheCallbackWhenAskedFor) {
  watch(true);
  calls_ = 0;
  (void)set_focus(frame());
  EXPECT_EQ(calls_, 1);
}

TEST_F(ScintillaWatchTest, ASetterRunsTheCallbackAfterTheEditorMovedTheSelection) {
  watch();
  const struct {
    const char* name;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
    int calls;
    std::int64_t caret;
  } cases[] = {
      {"SCI_SETSEL to the same selection", sci::kSciSetSel, 2, 5, 0, -1},
      {"SCI_SETSEL elsewhere", sci::kSciSetSel, 0, 1, 1, 1},
      {"SCI_SETCURRENTPOS", sci::kSciSetCurrentPos, 3, 0, 1, 3},
      {"SCI_SETANCHOR", sci::kSciSetAnchor, 3, 0, 1, 5},
      {"SCI_SETEMPTYSELECTION", sci::kSciSetEmptySelection, 4, 0, 1, 4},
      {"SCI_SETREADONLY", sci::kSciSetReadOnly, 1, 0, 1, 5},
      {"SCI_SETCODEPAGE", sci::kSciSetCodePage, 1252, 0, 1, 5},
      {"a message that is no setter", sci::kSciGetLength, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    caret_at_call_ = -1;
    EXPECT_EQ(calls_for(editor_, c.message, c.wparam, c.lparam), c.calls);
    EXPECT_EQ(caret_at_call_, c.caret);
    (void)call(editor_, sci::kSciSetReadOnly, 0);
    (void)call(editor_, sci::kSciSetCodePage, 65001);
    select(editor_, 2, 5);
    (void)process_queued_messages();
  }
}

TEST_F(ScintillaWatchTest, TheEditorsNotificationsOfAChangeRunTheCallback) {
  watch();
  const struct {
    const char* name;
    bool from_editor;
    std::uint32_t code;
    std::int32_t modification_type;
    int calls;
  } cases[] = {
      {"text about to be inserted", true, sci::kScnModified, 0x400, 1},
      {"text about to be deleted", true, sci::kScnModified, 0x800, 1},
      {"text inserted", true, sci::kScnModified, 0x1 | 0x10, 1},
      {"text deleted", true, sci::kScnModified, 0x2, 1},
      {"a style changed", true, sci::kScnModified, 0x4, 0},
      {"another editor's insertion", false, sci::kScnModified, 0x400, 0},
      {"an update without a move", true, sci::kScnUpdateUi, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls_ = 0;
    notify_parent(c.from_editor ? editor_.value : editor_.value + 1000, c.code, c.modification_type);
    EXPECT_EQ(calls_, c.calls);
  }
  // The application's own edit notifies as it happens; the moved selection once the editor updates.
  calls_ = 0;
  ASSERT_TRUE(sim::scintilla::replace_editor_text(editor_, 0, 0, "0"));
  EXPECT_GE(calls_, 1);
  calls_ = 0;
  (void)process_queued_messages();
  EXPECT_EQ(calls_, 1);
}

TEST_F(ScintillaWatchTest, AWatchOutlivesTheCallbackThatLetsItGoAndItsSubclassesGoWithIt) {
  watch();
  const NativeSelection captured = watched_->watch->selection();
  watched_.reset();
  EXPECT_EQ(calls_for(editor_, kWmKeyDown, 'A', 0), 0);
  // A callback that lets the watch go on its first call, as its owner does; a setter's callback
  // comes after the editor's own procedure, the watch still in use.
  std::optional<WatchedSelection> self_releasing = WatchNativeSelection(captured, false, [&] {
    ++calls_;
    self_releasing.reset();
  });
  ASSERT_TRUE(self_releasing);
  const std::weak_ptr<NativeSelectionWatch> released = self_releasing->watch;
  const std::uintptr_t id = self_releasing->id;
  EXPECT_EQ(calls_for(editor_, sci::kSciSetSel, 0, 1), 1);
  EXPECT_TRUE(released.expired());
  EXPECT_EQ(calls_for(editor_, kWmKeyDown, 'B', 0), 0);
  EXPECT_EQ(calls_for(editor_, sci::kSciSetSel, 2, 5), 0);
  // No subclass of the watch is left on either window.
  EXPECT_FALSE(remove_window_subclass(editor_, id));
  EXPECT_FALSE(remove_window_subclass(frame(), id));
}

TEST_F(ScintillaWatchTest, ASettersNumberReachingTheParentIsNoSetter) {
  watch();
  // The selection moved without a message through the editor's chain.
  ASSERT_TRUE(sim::scintilla::set_editor_selections(editor_, {{0, 0}}));
  EXPECT_EQ(calls_for(frame(), sci::kSciSetSel, 0, 0), 0);
}

TEST_F(ScintillaWatchTest, ADestroyedEditorRunsTheCallbackAndAWatchNeedsADocumentAndACallback) {
  watch();
  calls_ = 0;
  NativeSelection captured = watched_->watch->selection();
  EXPECT_FALSE(WatchNativeSelection(captured, false, {}));
  NativeSelection empty;
  EXPECT_FALSE(WatchNativeSelection(empty, false, [] {}));
  ASSERT_TRUE(destroy_window(editor_));
  EXPECT_EQ(calls_, 1);
  EXPECT_TRUE(SelectionChanged(*watched_->watch));
  watched_.reset();
}

}  // namespace
}  // namespace tavn::tip
