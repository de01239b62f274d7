// SPDX-License-Identifier: Apache-2.0
// IsDialogMessageW over a plain top-level window: Tab order over its tab stops and theirs, and
// who gets Enter.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/window_system/window_controls.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// Compared with the whole wparam, so a command with a notification code in its high word does not
// count as OK.
constexpr std::uintptr_t kIdOk = 1;

// Each test builds its own children under one popup. The popup's class logs its messages, and
// press() feeds keys straight to is_dialog_message without a message queue.
class DialogNavigation : public ::testing::Test {
 protected:
  // The system controls must be registered before edit() can create a window of the edit class.
  void SetUp() override {
    reset_key_state();
    register_system_controls();
    // No WS_EX_CONTROLPARENT: Win32 navigates any window's children.
    top_ = windows_.make(100, 100, 300, 200, kWsPopup | kWsVisible);
  }
  // press() leaves its key table set on the thread, so a Shift held by the last step has to be
  // cleared here.
  void TearDown() override {
    (void)set_focus(WindowHandle{});
    reset_key_state();
  }

  // A null parent means the top window. Nothing is a tab stop unless the style passed in says so.
  WindowHandle child(std::uint32_t style, WindowHandle parent = {}, std::uintptr_t id = 0) {
    return windows_.make(0, 0, 20, 20, kWsChild | kWsVisible | style, 0, parent.value != 0 ? parent : top_, id);
  }
  // Made through create_window_ex because windows_ only makes windows of the recording class. A
  // failed creation comes back as the null handle.
  WindowHandle edit(std::uint32_t style) {
    CreateWindowParams params;
    params.class_name = std::string(kEditClass);
    params.style = kWsChild | kWsVisible | kWsTabStop | style;
    params.width = 50;
    params.height = 20;
    params.parent = top_;
    return create_window_ex(params).value_or(WindowHandle{});
  }

  // A key press as the loop takes it, with Shift held or not while IsDialogMessageW reads it.
  bool press(std::uint32_t key, bool shift = false) {
    // The whole table is written on every press, so a plain Tab after a Shift+Tab also lets go of
    // Shift.
    std::array<std::uint8_t, 256> keys{};
    // The high bit of a key's byte marks it as down.
    if (shift) keys[kVkShift] = 0x80;
    (void)set_keyboard_state(keys);
    // Addressed to the focused window, as a real key press would be, or to the top window when no
    // focus is reported.
    const WindowMessage message{get_focus().value_or(top_), kWmKeyDown, key, 0};
    return is_dialog_message(top_, message);
  }

  // The log keeps growing, so a caller clears it before the press it wants to judge.
  std::size_t oks_heard() const {
    std::size_t n = 0;
    for (const auto& h : windows_.log()) n += h.window == top_ && h.message == kWmCommand && h.wparam == kIdOk;
    return n;
  }

  // Mutable so that the const oks_heard() can read the log.
  mutable RecordingClass windows_{"DialogNavigationWindow"};
  WindowHandle top_;
};

// The stops in order are a, d, f, closed and inner. The other windows each give one reason to be
// skipped: no tab stop, disabled, hidden, or under a hidden parent.
TEST_F(DialogNavigation, TabWalksVisibleEnabledTabStopsInCreationOrderIntoChildrenAndWraps) {
  const WindowHandle a = child(kWsTabStop);
  (void)child(0);                         // no tab stop
  (void)child(kWsTabStop | kWsDisabled);  // disabled
  // Not a stop itself, yet the walk has to go into it to find d and f.
  const WindowHandle group = child(0);
  const WindowHandle d = child(kWsTabStop, group);
  const WindowHandle hidden = child(kWsTabStop, group);
  (void)show_window(hidden, kSwHide);
  // Made after the hidden one, so reaching it shows that a skipped sibling does not end the walk.
  const WindowHandle f = child(kWsTabStop, group);
  const WindowHandle closed = child(kWsTabStop);
  (void)child(kWsTabStop, closed);  // inside a window that is itself a stop
  const WindowHandle inner = child_windows(closed).front();
  const WindowHandle off = child(0);
  (void)child(kWsTabStop, off);
  (void)show_window(off, kSwHide);  // a hidden window hides its children's stops

  struct Step {
    bool shift;
    WindowHandle expected;
  };
  // The steps build on each other, each starting from the focus the last one left. The sixth Tab
  // wraps from inner to a, and the Shift+Tab after it wraps back from a to inner.
  const Step steps[] = {
      {false, a},    {false, d},     {false, f}, {false, closed}, {false, inner}, {false, a},  // wraps
      {true, inner}, {true, closed}, {true, f},  {true, d},       {true, a},      {true, inner},
  };
  (void)set_focus(top_);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_TRUE(press(kVkTab, steps[i].shift)) << i;
    EXPECT_EQ(get_focus(), steps[i].expected) << "step " << i;
  }
}

TEST_F(DialogNavigation, EnterGoesToAMultiLineWantReturnEditElseToTheWindowAsOk) {
  struct Case {
    std::uint32_t style;
    bool taken;
  };
  // Both style bits together leave Enter to the edit; either one alone does not.
  const Case cases[] = {
      {kEsMultiline | kEsWantReturn, false},
      {kEsMultiline, true},
      {kEsWantReturn, true},  // a single-line edit has no lines to break
      {0, true},
  };
  for (const Case& c : cases) {
    const WindowHandle e = edit(c.style);
    (void)set_focus(e);
    // Cleared once the focus has moved, so the count covers this press alone.
    windows_.log().clear();
    EXPECT_EQ(press(kVkReturn), c.taken) << c.style;
    EXPECT_EQ(oks_heard(), c.taken ? 1U : 0U) << c.style;
    (void)destroy_window(e);
  }
  // Keys of windows outside it are not its business.
  RecordingClass others("DialogNavigationOther");
  // A popup with no tie to the top window. Even Tab, which would be taken from a child, is left
  // alone here.
  const WindowHandle other = others.make(0, 0, 10, 10, kWsPopup | kWsVisible);
  EXPECT_FALSE(is_dialog_message(top_, WindowMessage{other, kWmKeyDown, kVkTab, 0}));
}

TEST_F(DialogNavigation, AControlThatAsksForTheKeyKeepsEnterOrTab) {
  struct Case {
    std::intptr_t code;
    bool enter_taken;
    bool tab_taken;
  };
  // Wanting all keys keeps both Enter and Tab, wanting Tab keeps only Tab, and a button code or
  // wanting characters and arrows keeps neither.
  const Case cases[] = {
      {0, true, true},
      {kDlgcButton, true, true},
      {kDlgcWantAllKeys, false, false},
      {kDlgcWantTab, true, false},
      {kDlgcWantChars | kDlgcWantArrows, true, true},
  };
  RecordingClass controls("DialogNavigationCodeControl");
  std::vector<std::pair<std::uintptr_t, bool>> asked;  // the key, and whether the message came along
  for (const Case& c : cases) {
    // Set anew for each case with the code copied in. The list is captured by reference, so the
    // queries of both presses land in it.
    controls.answer([&asked, code = c.code](WindowHandle, std::uint32_t m, std::uintptr_t wp,
                                            std::intptr_t lp) -> std::optional<std::intptr_t> {
      if (m != kWmGetDlgCode) return std::nullopt;
      const auto* message = reinterpret_cast<const WindowMessage*>(lp);
      asked.emplace_back(wp, message != nullptr && message->message == kWmKeyDown && message->wparam == wp);
      return code;
    });
    // The plain stop made after it gives Tab somewhere to land. With no other stop the walk would
    // come back to the control, and a taken Tab would look like a refused one.
    const WindowHandle control = controls.make(0, 0, 20, 20, kWsChild | kWsVisible | kWsTabStop, 0, top_);
    (void)child(kWsTabStop);
    (void)set_focus(control);
    windows_.log().clear();
    asked.clear();
    EXPECT_EQ(press(kVkReturn), c.enter_taken) << c.code;
    EXPECT_EQ(oks_heard(), c.enter_taken ? 1U : 0U) << c.code;
    EXPECT_EQ(press(kVkTab), c.tab_taken) << c.code;
    // The focus moves exactly when the Tab was taken: for kDlgcWantTab the press answers false and
    // the control still has it.
    EXPECT_EQ(get_focus() == control, !c.tab_taken) << c.code;
    // One query for each key, in press order and with the key message attached, whatever code the
    // control answers.
    const std::vector<std::pair<std::uintptr_t, bool>> expected = {{kVkReturn, true}, {kVkTab, true}};
    EXPECT_EQ(asked, expected) << c.code;
    (void)destroy_window(control);
  }
}

}  // namespace
}  // namespace tavn
