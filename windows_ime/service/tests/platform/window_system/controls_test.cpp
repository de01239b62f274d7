// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_hooks.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::Heard;
using testdata::RecordingClass;

constexpr std::uintptr_t kControlId = 0x2005;
constexpr std::intptr_t kEditBrush = 0x1234;
constexpr std::intptr_t kStaticBrush = 0x5678;
// The test font: ten pixels a character, twenty a line.
constexpr std::int32_t kTestCharWidth = 10;
constexpr std::int32_t kTestLineHeight = 20;

struct Place {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

WindowHandle make_control(std::string_view class_name, std::uint32_t style, WindowHandle parent, Place place,
                          std::string title = {}) {
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.title = std::move(title);
  params.style = kWsChild | kWsVisible | style;
  params.x = place.x;
  params.y = place.y;
  params.width = place.width;
  params.height = place.height;
  params.parent = parent;
  params.menu_or_id = kControlId;
  const auto made = create_window_ex(params);
  // The first paint of a window shown at creation, so that each test starts from a drawn control.
  (void)process_queued_messages();
  return made.value_or(WindowHandle{});
}

struct Selection {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const Selection&, const Selection&) = default;
};

Selection selection_of(WindowHandle edit) {
  Selection s;
  (void)send_message(edit, kEmGetSel, reinterpret_cast<std::uintptr_t>(&s.start),
                     reinterpret_cast<std::intptr_t>(&s.end));
  return s;
}

void set_selection(WindowHandle edit, std::int32_t start, std::int32_t end) {
  (void)send_message(edit, kEmSetSel, static_cast<std::uintptr_t>(start), end);
}

void set_text(WindowHandle window, const std::string& text) {
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void replace_selection(WindowHandle edit, const std::u16string& text) {
  (void)send_message(edit, kEmReplaceSel, 1, reinterpret_cast<std::intptr_t>(text.c_str()));
}

std::intptr_t line_count(WindowHandle edit) { return send_message(edit, kEmGetLineCount, 0, 0); }
std::intptr_t first_visible(WindowHandle edit) { return send_message(edit, kEmGetFirstVisibleLine, 0, 0); }

// Keys typed with Shift held; the messages run while it is down, as the typing user holds it.
void press_with(std::uint32_t modifier, std::uint32_t key) {
  key_down(modifier);
  press_key(key);
  (void)process_queued_messages();
  key_up(modifier);
  (void)process_queued_messages();
}

void press(std::uint32_t key) {
  press_key(key);
  (void)process_queued_messages();
}

WindowRect caret_rect() {
  const auto info = get_gui_thread_info();
  return info ? info->caret : WindowRect{};
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    use_manual_window_clock();
    reset_key_state();
    register_system_controls();
    parent_ = parents_.make(1000, 1000, 400, 300, kWsPopup | kWsVisible);
    parents_.answer([this](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                           std::intptr_t lp) -> std::optional<std::intptr_t> {
      if (w != parent_) return std::nullopt;
      if (m == kWmCtlColorEdit || m == kWmCtlColorStatic) {
        dc_had_picture_.push_back(device_context_image(DeviceContext{wp}) != nullptr);
        return m == kWmCtlColorEdit ? kEditBrush : kStaticBrush;
      }
      if (m == kWmDrawItem) {
        const auto& item = *reinterpret_cast<const DrawItem*>(lp);
        drawn_.push_back(item);
        // Pressed red, else green, over the whole control.
        if (WindowImage* image = device_context_image(item.dc)) {
          std::fill(image->words.begin(), image->words.end(),
                    (item.state & kOdsSelected) != 0 ? 0xFFFF0000U : 0xFF00FF00U);
        }
        return 1;
      }
      return std::nullopt;
    });
    (void)process_queued_messages();
  }
  void TearDown() override {
    parents_.answer({});
    (void)set_focus(WindowHandle{});
    (void)release_capture();
    (void)set_active_window(WindowHandle{});
    set_font_metrics_provider({});
    reset_key_state();
    use_steady_window_clock();
  }

  // The WM_COMMAND notifications the parent heard from a control with this code.
  std::size_t notified(WindowHandle control, std::uint32_t code) const {
    std::size_t n = 0;
    for (const Heard& h : parents_.log()) {
      if (h.window == parent_ && h.message == kWmCommand && h.lparam == static_cast<std::intptr_t>(control.value) &&
          h.wparam == (kControlId | (static_cast<std::uintptr_t>(code) << 16))) {
        ++n;
      }
    }
    return n;
  }
  std::size_t heard(std::uint32_t message) const { return parents_.count(parent_, message); }
  void forget() {
    parents_.log().clear();
    drawn_.clear();
    dc_had_picture_.clear();
  }

  // A font of the test's metrics.
  FontHandle test_font() {
    set_font_metrics_provider([](std::string_view, std::int32_t) {
      return FontMetrics{kTestLineHeight, 16, 4, kTestCharWidth};
    });
    return create_font("Test Sans", kTestLineHeight, 400, false);
  }

  mutable RecordingClass parents_{"ControlsParent"};
  WindowHandle parent_;
  std::vector<DrawItem> drawn_;
  std::vector<bool> dc_had_picture_;
};

TEST_F(Controls, RegisteringIsSafeFromManyThreadsAndAgainAfterTheClassesWent) {
  for (const auto name : {kEditClass, kButtonClass, kStaticClass}) ASSERT_TRUE(unregister_class(name));
  EXPECT_EQ(make_control(kEditClass, 0, parent_, {0, 0, 50, 20}), WindowHandle{});
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { register_system_controls(); });
  for (auto& t : threads) t.join();
  register_system_controls();
  for (const auto name : {kEditClass, kButtonClass, kStaticClass}) {
    const WindowHandle control = make_control(name, 0, parent_, {0, 0, 50, 20});
    ASSERT_NE(control, WindowHandle{}) << name;
    EXPECT_EQ(window_class_name(control), name);
  }
}

TEST_F(Controls, EditKeepsItsLimitAndCutsAReplacementToIt) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 200, 20});
  const WindowHandle multi = make_control(kEditClass, kEsMultiline, parent_, {0, 30, 200, 60});
  EXPECT_EQ(send_message(edit, kEmGetLimitText, 0, 0), 30000);
  (void)send_message(edit, kEmSetLimitText, 0, 0);
  (void)send_message(multi, kEmSetLimitText, 0, 0);
  EXPECT_EQ(send_message(edit, kEmGetLimitText, 0, 0), 0x7FFFFFFE);
  EXPECT_EQ(send_message(multi, kEmGetLimitText, 0, 0), 0xFFFFFFFF);

  (void)send_message(edit, kEmSetLimitText, 5, 0);
  set_text(edit, "abc");
  set_selection(edit, 1, 2);
  forget();
  replace_selection(edit, u"XYZW");  // room for three: five less the two kept
  EXPECT_EQ(edit_text(edit), u"aXYZc");
  EXPECT_EQ(selection_of(edit), (Selection{4, 4}));
  EXPECT_EQ(notified(edit, kEnMaxText), 1U);
  EXPECT_EQ(notified(edit, kEnChange), 1U);
  EXPECT_EQ(window_text(edit), "aXYZc");
  EXPECT_EQ(send_message(edit, kWmGetTextLength, 0, 0), 5);

  // One unit of room does not take half of a pair.
  set_text(edit, "abcd");
  set_selection(edit, 4, 4);
  forget();
  replace_selection(edit, u"\U0001F600");
  EXPECT_EQ(edit_text(edit), u"abcd");
  EXPECT_EQ(notified(edit, kEnChange), 0U);
  EXPECT_EQ(notified(edit, kEnMaxText), 1U);

  // A typed pair needs room for both halves, or neither goes in.
  (void)set_focus(edit);
  forget();
  type_text(u"\U0001F600");
  (void)process_queued_messages();
  EXPECT_EQ(edit_text(edit), u"abcd");
  EXPECT_EQ(notified(edit, kEnMaxText), 1U);

  // WM_SETTEXT is not held to the limit, and puts the caret at the start.
  set_text(edit, "12345678");
  EXPECT_EQ(edit_text(edit), u"12345678");
  EXPECT_EQ(selection_of(edit), (Selection{0, 0}));
}

TEST_F(Controls, EditSetSelClampsAndPutsTheCaretAtItsEnd) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 200, 20});
  set_text(edit, "hello");
  (void)set_focus(edit);
  struct Case {
    std::int32_t start;
    std::int32_t end;
    Selection expected;
    std::int32_t caret;
  };
  const Case cases[] = {
      {0, -1, {0, 5}, 5},   // all
      {1, 3, {1, 3}, 3},
      {4, 2, {2, 4}, 2},    // the caret goes to the end given, the lower value starts it
      {2, 99, {2, 5}, 5},   // past the text: its end
      {99, 1, {1, 5}, 1},
      {-5, 2, {2, 5}, 2},   // below zero, but not -1: the end of the text
      {-1, 0, {2, 2}, 2},   // -1 drops the selection where the caret is
  };
  for (const Case& c : cases) {
    set_selection(edit, c.start, c.end);
    EXPECT_EQ(selection_of(edit), c.expected) << c.start << ", " << c.end;
    EXPECT_EQ(caret_rect().left, c.caret * 8) << c.start << ", " << c.end;
  }
  set_selection(edit, 1, 3);
  EXPECT_EQ(send_message(edit, kEmGetSel, 0, 0), 1 | (3 << 16));
  // Positions past what a word holds answer -1; the pointers still get them.
  set_text(edit, std::string(70000, 'x'));
  set_selection(edit, 0, -1);
  EXPECT_EQ(send_message(edit, kEmGetSel, 0, 0), -1);
  EXPECT_EQ(selection_of(edit), (Selection{0, 70000}));
}

TEST_F(Controls, EditTypesInjectedKeysOnlyWhileFocused) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 200, 20});
  press('Q');  // the focus is on the parent
  EXPECT_EQ(edit_text(edit), u"");
  (void)set_focus(edit);
  EXPECT_TRUE(edit_has_focus(edit));
  EXPECT_EQ(notified(edit, kEnSetFocus), 1U);
  press_with(kVkShift, 'H');
  press('I');
  press('1');
  press(kVkSpace);
  EXPECT_EQ(edit_text(edit), u"Hi1 ");
  EXPECT_EQ(window_text(edit), "Hi1 ");
  EXPECT_EQ(caret_rect(), (WindowRect{32, 0, 33, 16}));  // four characters of 8 px, a line of 16

  type_text(u"\U0001F600");
  (void)process_queued_messages();
  EXPECT_EQ(edit_text(edit), u"Hi1 \U0001F600");
  press(kVkBack);  // the pair goes as one
  EXPECT_EQ(edit_text(edit), u"Hi1 ");
  press(kVkTab);
  EXPECT_EQ(edit_text(edit), u"Hi1 ");

  (void)set_focus(parent_);
  EXPECT_FALSE(edit_has_focus(edit));
  EXPECT_EQ(notified(edit, kEnKillFocus), 1U);
  press('Z');
  EXPECT_EQ(edit_text(edit), u"Hi1 ");
}

TEST_F(Controls, EnterBreaksTheLineOfAMultiLineEditOnly) {
  struct Case {
    std::uint32_t style;
    std::u16string expected;
  };
  const Case cases[] = {
      {0, u"ab"},
      {kEsMultiline | kEsWantReturn, u"a\r\nb"},
      {kEsMultiline, u"a\r\nb"},
      {kEsMultiline | kEsReadOnly, u""},  // read-only takes no typing at all
  };
  for (const Case& c : cases) {
    const WindowHandle edit = make_control(kEditClass, c.style, parent_, {0, 0, 200, 60});
    (void)set_focus(edit);
    press('A');
    press(kVkReturn);
    press('B');
    EXPECT_EQ(edit_text(edit), c.expected) << c.style;
    (void)destroy_window(edit);
  }
}

TEST_F(Controls, EditMovesAndSelectsByCharactersLinesAndAll) {
  const WindowHandle edit = make_control(kEditClass, kEsMultiline, parent_, {0, 0, 200, 60});
  (void)set_focus(edit);
  set_edit_text(edit, u"ab\U0001F600cd\r\nef");
  set_selection(edit, 6, 6);  // after "cd"
  press(kVkLeft);
  press(kVkLeft);
  EXPECT_EQ(selection_of(edit), (Selection{4, 4}));
  press(kVkLeft);  // over the pair at once
  EXPECT_EQ(selection_of(edit), (Selection{2, 2}));
  press_with(kVkShift, 0x24);  // Shift+Home
  EXPECT_EQ(selection_of(edit), (Selection{0, 2}));
  press(kVkRight);  // a selection collapses to its end
  EXPECT_EQ(selection_of(edit), (Selection{2, 2}));
  press(kVkDelete);
  EXPECT_EQ(edit_text(edit), u"abcd\r\nef");
  press_with(kVkShift, 0x23);  // Shift+End: to the end of the line, before its break
  EXPECT_EQ(selection_of(edit), (Selection{2, 4}));
  press(kVkRight);
  press(kVkRight);  // over CR LF at once
  EXPECT_EQ(selection_of(edit), (Selection{6, 6}));
  press(kVkBack);   // joins the lines
  EXPECT_EQ(edit_text(edit), u"abcdef");
  press_with(kVkControl, 'A');
  EXPECT_EQ(selection_of(edit), (Selection{0, 6}));
  press('X');
  EXPECT_EQ(edit_text(edit), u"x");
}

TEST_F(Controls, EditTellsItsParentOfEveryChangeOnceAndOfNoNoOp) {
  struct Case {
    const char* what;
    std::function<void(WindowHandle)> act;
    std::size_t changes;
    std::size_t max_text = 0;
  };
  const std::vector<Case> cases = {
      {"new text", [](WindowHandle e) { set_text(e, "xyz"); }, 1},
      {"the same text", [](WindowHandle e) { set_text(e, "abc"); }, 0},
      {"set_edit_text", [](WindowHandle e) { EXPECT_TRUE(set_edit_text(e, u"abd")); }, 1},
      {"a typed letter", [](WindowHandle) { press('K'); }, 1},
      {"backspace at the start", [](WindowHandle) { press(kVkBack); }, 0},
      {"delete at the end", [](WindowHandle e) { set_selection(e, 3, 3); press(kVkDelete); }, 0},
      {"nothing for nothing", [](WindowHandle e) { replace_selection(e, u""); }, 0},
      {"a selection", [](WindowHandle e) { set_selection(e, 0, 2); }, 0},
      {"the selected letter typed again", [](WindowHandle e) { set_selection(e, 0, 1); press('A'); }, 0},
      {"a letter at the limit",
       [](WindowHandle e) { (void)send_message(e, kEmSetLimitText, 3, 0); press('K'); }, 0, 1},
  };
  for (const Case& c : cases) {
    const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 200, 20}, "abc");
    (void)set_focus(edit);
    forget();
    c.act(edit);
    EXPECT_EQ(notified(edit, kEnChange), c.changes) << c.what;
    EXPECT_EQ(notified(edit, kEnMaxText), c.max_text) << c.what;
    (void)destroy_window(edit);
  }
}

TEST_F(Controls, EditCountsLinesByBreaksAndWrapsAtTheFormattingWidth) {
  const FontHandle font = test_font();
  struct Case {
    std::uint32_t style;
    bool with_font;
    std::u16string text;
    std::intptr_t lines;
  };
  const Case cases[] = {
      {kEsMultiline, true, u"", 1},
      {kEsMultiline, true, u"ab\r\ncd\nef", 3},
      {kEsMultiline, true, u"ab\r\n", 2},
      {kEsMultiline, true, u"0123456789", 1},   // ten characters of ten pixels fill a hundred
      {kEsMultiline, true, u"0123456789a", 2},
      {kEsMultiline, true, u"aaaa bbbbbbbb cc", 3},  // words are not split
      {kEsMultiline, true, u"aaaaaaaaaa          b", 2},  // spaces hang past the edge
      {kEsMultiline, true, std::u16string(10, u'x') + u"\r\n" + std::u16string(11, u'y'), 3},
      {kEsMultiline, true, [] { std::u16string s; for (int i = 0; i < 10; ++i) s += u"\U0001F600"; return s; }(), 1},
      {kEsMultiline, false, u"0123456789ab", 1},  // 8 px without a font: twelve to a line
      {kEsMultiline, false, u"0123456789abc", 2},
      {kEsMultiline | kEsAutoHscroll, true, u"0123456789abcdef", 1},
      {0, true, u"ab\r\ncd\nef", 1},
  };
  for (const Case& c : cases) {
    const WindowHandle edit = make_control(kEditClass, c.style, parent_, {0, 0, 100, 200});
    if (c.with_font) (void)send_message(edit, kWmSetFont, font.value, 1);
    ASSERT_TRUE(set_edit_text(edit, c.text));
    EXPECT_EQ(line_count(edit), c.lines) << c.style << " " << c.with_font << " " << c.text.size();
    (void)destroy_window(edit);
  }

  const WindowHandle edit = make_control(kEditClass, kEsMultiline, parent_, {0, 0, 100, 200});
  (void)send_message(edit, kWmSetFont, font.value, 0);
  EXPECT_EQ(send_message(edit, kWmGetFont, 0, 0), static_cast<std::intptr_t>(font.value));
  WindowRect rect;
  (void)send_message(edit, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&rect));
  EXPECT_EQ(rect, (WindowRect{0, 0, 100, 200}));
  ASSERT_TRUE(set_edit_text(edit, u"0123456789"));
  const WindowRect narrow{0, 0, 50, 200};
  (void)send_message(edit, kEmSetRect, 0, reinterpret_cast<std::intptr_t>(&narrow));
  EXPECT_EQ(line_count(edit), 2);
  (void)send_message(edit, kEmSetRect, 0, 0);
  EXPECT_EQ(line_count(edit), 1);
}

TEST_F(Controls, TheFirstVisibleLineFollowsTheCaretOfAnAutoScrollingEdit) {
  const FontHandle font = test_font();
  // Three lines of twenty pixels are shown.
  const WindowHandle edit = make_control(kEditClass, kEsMultiline | kEsAutoVscroll, parent_, {0, 0, 100, 60});
  const WindowHandle still = make_control(kEditClass, kEsMultiline, parent_, {0, 100, 100, 60});
  for (const WindowHandle e : {edit, still}) {
    (void)send_message(e, kWmSetFont, font.value, 0);
    ASSERT_TRUE(set_edit_text(e, u"1\r\n2\r\n3\r\n4\r\n5\r\n6"));
  }
  (void)set_focus(edit);
  EXPECT_EQ(first_visible(edit), 0);
  set_selection(edit, 16, 16);  // the end of line 5
  EXPECT_EQ(first_visible(edit), 3);
  EXPECT_EQ(caret_rect(), (WindowRect{10, 40, 11, 60}));  // one character in, the third line shown
  set_selection(edit, 3, 3);  // line 1
  EXPECT_EQ(first_visible(edit), 1);
  press_with(kVkControl, 0x24);  // Ctrl+Home
  EXPECT_EQ(first_visible(edit), 0);
  press_with(kVkControl, 0x23);
  EXPECT_EQ(first_visible(edit), 3);
  set_selection(still, 16, 16);
  EXPECT_EQ(first_visible(still), 0);

  // A single-line edit answers its first character shown: five fit in fifty pixels.
  const WindowHandle line = make_control(kEditClass, kEsAutoHscroll, parent_, {0, 200, 50, 20});
  (void)send_message(line, kWmSetFont, font.value, 0);
  ASSERT_TRUE(set_edit_text(line, u"0123456789"));
  set_selection(line, 10, 10);
  EXPECT_EQ(first_visible(line), 5);
  set_selection(line, 2, 2);
  EXPECT_EQ(first_visible(line), 2);
}

TEST_F(Controls, AClickFocusesTheEditAndPutsTheCaretNearestIt) {
  const WindowHandle edit = make_control(kEditClass, kEsMultiline, parent_, {10, 10, 200, 60}, "abcdef\r\nghij");
  forget();
  click({1000 + 10 + 21, 1000 + 10 + 18});  // x 21 is nearest the third gap of 8 px; y 18 is line 1
  (void)process_queued_messages();
  EXPECT_TRUE(edit_has_focus(edit));
  EXPECT_EQ(selection_of(edit), (Selection{11, 11}));
  EXPECT_EQ(caret_rect(), (WindowRect{24, 16, 25, 32}));
}

TEST_F(Controls, EditAsksItsParentForColoursBeforeItPaints) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 80, 20});
  // Shown at creation, it has painted once already; each paint asks again.
  EXPECT_EQ(edit_background_brush(edit), kEditBrush);
  forget();
  ASSERT_TRUE(redraw_window(edit));
  ASSERT_GE(heard(kWmCtlColorEdit), 1U);
  EXPECT_EQ(edit_background_brush(edit), kEditBrush);
  const auto asked = std::find_if(parents_.log().begin(), parents_.log().end(),
                                  [](const Heard& h) { return h.message == kWmCtlColorEdit; });
  EXPECT_EQ(asked->lparam, static_cast<std::intptr_t>(edit.value));
  EXPECT_TRUE(std::all_of(dc_had_picture_.begin(), dc_had_picture_.end(), [](bool b) { return b; }));

  (void)set_focus(edit);
  forget();
  press('A');  // a change is drawn at once
  EXPECT_GE(heard(kWmCtlColorEdit), 1U);
  EXPECT_EQ(heard(kWmCtlColorStatic), 0U);

  // Read-only and disabled edits ask as statics.
  const WindowHandle read_only = make_control(kEditClass, kEsReadOnly, parent_, {0, 30, 80, 20});
  const WindowHandle disabled = make_control(kEditClass, kWsDisabled, parent_, {0, 60, 80, 20});
  forget();
  for (const WindowHandle e : {read_only, disabled}) ASSERT_TRUE(redraw_window(e));
  EXPECT_EQ(heard(kWmCtlColorEdit), 0U);
  EXPECT_EQ(edit_background_brush(read_only), kStaticBrush);
  EXPECT_EQ(edit_background_brush(disabled), kStaticBrush);

  // A hidden edit paints nothing and asks nothing.
  const WindowHandle hidden = make_control(kEditClass, 0, parent_, {0, 90, 80, 20});
  (void)show_window(hidden, kSwHide);
  forget();
  ASSERT_TRUE(set_edit_text(hidden, u"abc"));
  EXPECT_EQ(heard(kWmCtlColorEdit), 0U);
}

TEST_F(Controls, ALowLevelKeyboardHookDecidesWhetherTheFocusedEditGetsTheKey) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 80, 20});
  (void)set_focus(edit);
  const HookHandle eating = set_windows_hook(HookKind::KeyboardLowLevel, [](int, std::uintptr_t, std::intptr_t) {
    return std::intptr_t{1};
  });
  press('A');
  EXPECT_EQ(edit_text(edit), u"");
  ASSERT_TRUE(unhook_windows_hook(eating));

  HookHandle passing;
  std::size_t seen = 0;
  passing = set_windows_hook(HookKind::KeyboardLowLevel, [&](int code, std::uintptr_t wparam, std::intptr_t lparam) {
    ++seen;
    return call_next_hook(passing, code, wparam, lparam);
  });
  press('A');
  EXPECT_EQ(edit_text(edit), u"a");
  EXPECT_EQ(seen, 2U);  // down and up
  ASSERT_TRUE(unhook_windows_hook(passing));
}

TEST_F(Controls, SetEditTextFromAnotherThreadRunsOnTheEditsOwn) {
  const WindowHandle edit = make_control(kEditClass, 0, parent_, {0, 0, 80, 20});
  EXPECT_FALSE(set_edit_text(parent_, u"no edit"));
  auto done = std::async(std::launch::async, [edit] { return set_edit_text(edit, u"x\U0001F600\xD800"); });
  // The call waits for this thread to take it.
  while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) (void)process_queued_messages();
  EXPECT_TRUE(done.get());
  EXPECT_EQ(edit_text(edit), u"x\U0001F600\xD800");
  EXPECT_EQ(window_text(edit), "x\xF0\x9F\x98\x80\xEF\xBF\xBD");  // a lone surrogate shows as U+FFFD
  EXPECT_EQ(notified(edit, kEnChange), 1U);
}

TEST_F(Controls, BmClickGivesOneClickedAndAnOwnerDrawnButtonIsDrawnByItsParent) {
  const WindowHandle button = make_control(kButtonClass, kBsOwnerDraw, parent_, {20, 20, 60, 30}, "OK");
  ASSERT_TRUE(redraw_window(button));
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.back().control_type, kOdtButton);
  EXPECT_EQ(drawn_.back().control_id, kControlId);
  EXPECT_EQ(drawn_.back().action, kOdaDrawEntire);
  EXPECT_EQ(drawn_.back().item, button);
  EXPECT_EQ(drawn_.back().rect, (WindowRect{0, 0, 60, 30}));
  EXPECT_EQ(window_frame(button)->image.words, std::vector<std::uint32_t>(60 * 30, 0xFF00FF00U));

  forget();
  (void)send_message(button, kBmClick, 0, 0);
  EXPECT_EQ(notified(button, kBnClicked), 1U);
  EXPECT_EQ(get_focus(), button);
  EXPECT_EQ(get_capture(), std::nullopt);
  EXPECT_EQ(send_message(button, kBmGetState, 0, 0), static_cast<std::intptr_t>(kBstFocus));
  const FontHandle font = create_font("Any", 12, 400, false);
  (void)send_message(button, kWmSetFont, font.value, 0);
  EXPECT_EQ(send_message(button, kWmGetFont, 0, 0), static_cast<std::intptr_t>(font.value));

  (void)enable_window(button, false);
  forget();
  (void)send_message(button, kBmClick, 0, 0);
  EXPECT_EQ(notified(button, kBnClicked), 0U);
  (void)enable_window(button, true);
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.front().state & kOdsDisabled, 0U);  // drawn as the enabling happened
}

TEST_F(Controls, AMousePressIsDrawnSelectedAndItsReleaseClicks) {
  const WindowHandle button = make_control(kButtonClass, kBsOwnerDraw, parent_, {20, 20, 60, 30});
  forget();
  move_mouse({1030, 1030});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.back().state, kOdsSelected | kOdsFocus);
  EXPECT_EQ(drawn_.back().action, kOdaSelect);
  EXPECT_EQ(window_frame(button)->image.words.front(), 0xFFFF0000U);
  EXPECT_EQ(send_message(button, kBmGetState, 0, 0), static_cast<std::intptr_t>(kBstPushed | kBstFocus));
  EXPECT_EQ(notified(button, kBnClicked), 0U);
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(drawn_.back().state, kOdsFocus);
  EXPECT_EQ(window_frame(button)->image.words.front(), 0xFF00FF00U);
  EXPECT_EQ(notified(button, kBnClicked), 1U);

  // Released off the button: no click.
  forget();
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();  // the button captures the mouse
  move_mouse({1200, 1200});
  (void)process_queued_messages();
  EXPECT_EQ(drawn_.back().state & kOdsSelected, 0U);  // it looks released while the press is off it
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(notified(button, kBnClicked), 0U);
  EXPECT_EQ(send_message(button, kBmGetState, 0, 0) & kBstPushed, 0);

  // Losing the focus lets a press go without a click.
  move_mouse({1030, 1030});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  ASSERT_EQ(get_capture(), button);
  (void)set_focus(parent_);
  EXPECT_EQ(get_capture(), std::nullopt);
  EXPECT_EQ(send_message(button, kBmGetState, 0, 0), 0);
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(notified(button, kBnClicked), 0U);
  (void)set_focus(button);

  // The space bar presses it too; BM_SETSTATE only changes its look.
  forget();
  press(kVkSpace);
  EXPECT_EQ(notified(button, kBnClicked), 1U);
  (void)send_message(button, kBmSetState, 1, 0);
  EXPECT_EQ(drawn_.back().state & kOdsSelected, kOdsSelected);
  (void)send_message(button, kBmSetState, 0, 0);
  EXPECT_EQ(notified(button, kBnClicked), 1U);

  // A new caption is painted.
  forget();
  set_text(button, "Again");
  (void)process_queued_messages();
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.back().action, kOdaDrawEntire);
}

TEST_F(Controls, APushButtonClicksWithoutDrawing) {
  const WindowHandle button = make_control(kButtonClass, kBsPushButton, parent_, {20, 20, 60, 30});
  ASSERT_TRUE(redraw_window(button));
  click({1030, 1030});
  (void)process_queued_messages();
  EXPECT_EQ(notified(button, kBnClicked), 1U);
  EXPECT_EQ(heard(kWmDrawItem), 0U);
}

TEST_F(Controls, StaticKeepsItsTextAndTellsOfClicksOnlyWithNotify) {
  const WindowHandle label = make_control(kStaticClass, 0, parent_, {0, 0, 100, 20}, "Grüße");
  char buffer[32] = {};
  EXPECT_EQ(send_message(label, kWmGetText, sizeof buffer, reinterpret_cast<std::intptr_t>(buffer)), 7);
  EXPECT_STREQ(buffer, "Grüße");
  set_text(label, "名前");
  EXPECT_EQ(send_message(label, kWmGetTextLength, 0, 0), 6);
  EXPECT_EQ(window_text(label), "名前");

  forget();
  click({1010, 1010});
  (void)process_queued_messages();
  EXPECT_EQ(notified(label, kStnClicked), 0U);
  EXPECT_EQ(heard(kWmLButtonDown), 1U);  // the click went through to the parent
  (void)send_message(label, kWmLButtonDown, kMkLButton, 0);  // nor does a press it is given reach anyone
  EXPECT_EQ(notified(label, kStnClicked), 0U);

  const WindowHandle link = make_control(kStaticClass, kSsNotify, parent_, {0, 40, 100, 20});
  forget();
  click({1010, 1050});
  (void)process_queued_messages();
  EXPECT_EQ(notified(link, kStnClicked), 1U);
  EXPECT_EQ(heard(kWmLButtonDown), 0U);

  const FontHandle font = create_font("Any", 12, 400, false);
  (void)send_message(link, kWmSetFont, font.value, 0);
  EXPECT_EQ(send_message(link, kWmGetFont, 0, 0), static_cast<std::intptr_t>(font.value));

  const WindowHandle drawn = make_control(kStaticClass, kSsOwnerDraw, parent_, {0, 80, 100, 20});
  ASSERT_TRUE(redraw_window(drawn));
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.back().control_type, kOdtStatic);
  EXPECT_EQ(drawn_.back().item, drawn);
}

}  // namespace
}  // namespace tavn
