// SPDX-License-Identifier: Apache-2.0
// The translation window's commands and mouse: swap, the language menus, copy, clearing the
// recents in two steps, the input's keys, wheel and scroll thumb, the caption and a DPI change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../dirs/scoped_env.h"
#include "data_files/file_transaction.h"
#include "gfx/tool_window/tool_canvas.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/utf_text.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/window_hooks.h"
#include "ui/selection_menu.h"
#include "translation_window_input_fixture.h"

namespace tavn {
namespace {

using testdata::TranslationInputTest;
using TranslationCommands = TranslationInputTest;

std::string clipboard_contents() {
  if (!open_clipboard(WindowHandle{})) return "<busy>";
  const std::optional<std::u16string> text = clipboard_text();
  (void)close_clipboard();
  return text ? window_system::utf16_to_utf8(*text) : "<none>";
}

void put_on_clipboard(WindowHandle owner, std::u16string text) {
  ASSERT_TRUE(open_clipboard(owner));
  (void)empty_clipboard();
  (void)set_clipboard_text(std::move(text));
  (void)close_clipboard();
}

TEST_F(TranslationCommands, SwapTurnsTheTargetIntoTheSourceAndTheResultIntoTheInput) {
  const struct {
    const char* name;
    std::uint64_t source, target;
    std::uint64_t swapped_source, swapped_target;
  } cases[] = {
      {"auto to en", 0, 3, 4, 0},
      {"zh to en", 1, 3, 4, 0},
      {"mn_cyrl to ru", 3, 4, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_window("原文");
    answer();
    ASSERT_EQ(result_text(), "Hello");
    state_->source_choice = c.source;
    state_->target_choice = c.target;
    press(kIdSwap);
    EXPECT_EQ(state_->source_choice, c.swapped_source);
    EXPECT_EQ(state_->target_choice, c.swapped_target);
    EXPECT_EQ(input_text(), "Hello");
    EXPECT_EQ(result_text(), "");
    // One debounce for the new input, none while it was written.
    EXPECT_TRUE(state_->auto_translate_armed);
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationCommands, ALanguageChoiceOutsideItsListIsIgnored) {
  open_window("text");
  const std::uint64_t generation = state_->request_generation;
  apply_language_choice(*state_, true, 6);
  apply_language_choice(*state_, false, 5);
  EXPECT_EQ(state_->source_choice, 0U);
  EXPECT_EQ(state_->target_choice, 1U);
  EXPECT_EQ(state_->request_generation, generation);
  apply_language_choice(*state_, true, 5);
  apply_language_choice(*state_, false, 4);
  EXPECT_EQ(state_->source_choice, 5U);
  EXPECT_EQ(state_->target_choice, 4U);
  EXPECT_EQ(state_->request_generation, generation + 2);  // each change is an input change
}

// A window that, when its posted message runs, notes whether a selection menu is up, presses the
// selector again while it is, and closes the menu with Escape.
class MenuProbe {
 public:
  MenuProbe(TranslationWindowState& state, std::uintptr_t selector) : state_(state), selector_(selector) {
    window_ = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      if (message != kWmApp) return 0;
      ran_ = true;
      menu_shown_ = menu_is_up();
      if (menu_shown_) {
        (void)send_message(state_.hwnd, kWmCommand, selector_, 0);
        still_open_after_second_press_ = state_.menu_open;
        press_key(kVkEscape);
      }
      return 0;
    });
    (void)post_message(window_, kWmApp, 0, 0);
  }
  ~MenuProbe() { (void)destroy_window(window_); }

  static bool menu_is_up() {
    for (const WindowHandle w : top_level_windows()) {
      if (window_class_name(w) == kSelectionMenuClass && is_window_visible(w)) return true;
    }
    return false;
  }

  bool ran_ = false;
  bool menu_shown_ = false;
  bool still_open_after_second_press_ = false;

 private:
  TranslationWindowState& state_;
  std::uintptr_t selector_;
  WindowHandle window_;
};

TEST_F(TranslationCommands, TheSourceMenuIsNotShownInAiModeAndASecondPressWaitsForTheFirst) {
  const struct {
    const char* name;
    bool ai;
    std::uintptr_t selector;
    bool shown;
  } cases[] = {
      {"target in translate mode", false, kIdTargetLanguage, true},
      {"source in translate mode", false, kIdSourceLanguage, true},
      {"source in AI mode", true, kIdSourceLanguage, false},
      {"target in AI mode", true, kIdTargetLanguage, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_window("", c.ai);
    {
      MenuProbe probe(*state_, c.selector);
      press(c.selector);
      pump();
      ASSERT_TRUE(probe.ran_);
      EXPECT_EQ(probe.menu_shown_, c.shown);
      if (c.shown) {
        EXPECT_TRUE(probe.still_open_after_second_press_);
      }
    }
    EXPECT_FALSE(state_->menu_open);
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationCommands, CopyTakesTheResultElseTheInputAndNothingBlank) {
  const struct {
    const char* name;
    std::string input;
    bool with_result;
    std::string copied;
  } cases[] = {
      {"the result", "原文", true, "Hello"},
      {"the input without a result", "only input", false, "only input"},
      {"a blank input", " \n ", false, "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_on_clipboard(app_window_, u"before");
    open_window();
    set_input(c.input);
    if (c.with_result) {
      press(kIdTranslate);
      answer();
      ASSERT_EQ(state_->result, "Hello");
    }
    press(kIdCopy);
    EXPECT_EQ(clipboard_contents(), c.copied);
    EXPECT_EQ(state_->status, c.copied == "before" ? "" : text("msg.copied"));
    EXPECT_FALSE(state_->status_is_error);
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationCommands, InsertNeedsASessionAndAResult) {
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  open_translation_window(*state_, kSession, kCapture, app_window_, "原文", false, false);
  (void)send_message(state_->hwnd, kWmCommand, kIdInsert, 0);  // the answer is not taken yet
  EXPECT_TRUE(state_->open);
  answer();
  press(kIdInsert);
  EXPECT_FALSE(state_->open);
  const std::vector<ServerEvent> got = events();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(std::get<server_event::TranslationPanelCommit>(got[0]),
            (server_event::TranslationPanelCommit{kCapture, "Hello"}));
}

class ClearRecents : public TranslationInputTest {
 protected:
  void write_recents() {
    std::ofstream(recents_file()) << R"([{"src":"a","dst":"b","from":"cloud","source_lang":"auto","target_lang":"mvf"}])";
  }
};

TEST_F(ClearRecents, TheFirstPressAsksAndCancelGivesTheFocusBack) {
  write_recents();
  open_window();
  ASSERT_EQ(state_->recents.size(), 1U);
  press(kIdClearRecents);
  EXPECT_TRUE(state_->confirm_clear_recents);
  EXPECT_TRUE(std::filesystem::exists(recents_file()));
  EXPECT_EQ(get_focus(), child(TranslationControl::cancel_clear));
  press(kIdCancelClear);
  EXPECT_FALSE(state_->confirm_clear_recents);
  EXPECT_EQ(get_focus(), child(TranslationControl::clear_recents));
  EXPECT_TRUE(std::filesystem::exists(recents_file()));
}

TEST_F(ClearRecents, TheSecondPressRemovesTheFileAndAMissingOneCountsAsCleared) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "a file" : "no file");
    if (present) write_recents();
    open_window();
    press(kIdClearRecents);
    press(kIdClearRecents);
    EXPECT_FALSE(std::filesystem::exists(recents_file()));
    EXPECT_TRUE(state_->recents.empty());
    EXPECT_FALSE(state_->confirm_clear_recents);
    EXPECT_EQ(state_->status, "");
    EXPECT_EQ(get_focus(), state_->input);
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(ClearRecents, AHeldLockKeepsTheFileAndSaysSo) {
  write_recents();
  open_window();
  FileTransactionOutcome held = lock_file_transaction(recents_file(), true);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
  press(kIdClearRecents);
  press(kIdClearRecents);
  EXPECT_EQ(state_->status, "文件事务锁正忙");
  EXPECT_TRUE(state_->status_is_error);
  EXPECT_TRUE(std::filesystem::exists(recents_file()));
}

TEST_F(TranslationCommands, CtrlASelectsAllWithoutABeepAndCtrlAltAPasses) {
  open_window("hello");
  (void)set_focus(state_->input);
  // The edit's own procedure, below the window's subclass, notes what reaches it.
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> reached;
  std::optional<WindowProc> edit_procedure;
  edit_procedure = set_window_procedure(
      state_->input, [&](WindowHandle w, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
        if (message == kWmKeyDown || message == kWmChar || message == kEmSetSel) reached.emplace_back(message, wparam);
        return call_window_proc(*edit_procedure, w, message, wparam, lparam);
      });
  ASSERT_TRUE(edit_procedure);
  using Reached = std::vector<std::pair<std::uint32_t, std::uintptr_t>>;
  const struct {
    const char* name;
    bool alt;
    Reached expected;
  } cases[] = {
      {"Ctrl+A", false, {{kEmSetSel, 0}, {kWmKeyDown, 'A'}}},
      {"Ctrl+Alt+A", true, {{kWmKeyDown, 'A'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_down(kVkControl);
    if (c.alt) key_down(kVkMenu);
    pump();
    reached.clear();
    press_key('A');
    pump();
    if (c.alt) key_up(kVkMenu);
    key_up(kVkControl);
    pump();
    Reached keys;
    for (const auto& r : reached) {
      if (r.first != kWmKeyDown || r.second == 'A') keys.push_back(r);
    }
    EXPECT_EQ(keys, c.expected);
  }
  // The character Ctrl+A makes never reaches the edit, which would beep at it.
  reached.clear();
  (void)send_message(state_->input, kWmChar, 0x01, 0);
  (void)send_message(state_->input, kWmChar, 'x', 0);
  EXPECT_EQ(reached, (Reached{{kWmChar, 'x'}}));
  (void)set_window_procedure(state_->input, *edit_procedure);
}

class InputScrolling : public TranslationInputTest {
 protected:
  void open_with_lines(int lines) {
    std::string many;
    for (int i = 0; i < lines; ++i) many += "line " + std::to_string(i) + "\r\n";
    open_window(many);
    update_input_scroll_info(*state_);
    ASSERT_GT(state_->input_scroll_lines, 0.5F);
  }
  std::intptr_t first_line() { return send_message(state_->input, kEmGetFirstVisibleLine, 0, 0); }
  void scroll_to(std::intptr_t line) {
    (void)send_message(state_->input, kEmLineScroll, 0, line - first_line());
    update_input_scroll_info(*state_);
  }
};

TEST_F(InputScrolling, EveryWheelNotchScrollsAtLeastOneLine) {
  open_with_lines(40);
  const struct {
    std::int16_t delta;
    std::intptr_t lines;
  } cases[] = {{-120, 3}, {120, -3}, {-10, 1}, {10, -1}, {-240, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    scroll_to(10);
    const auto wparam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(c.delta)) << 16;
    EXPECT_EQ(send_message(state_->input, kWmMouseWheel, wparam, 0), 0);
    EXPECT_EQ(first_line(), 10 + c.lines);
    EXPECT_EQ(state_->input_first_line, static_cast<float>(10 + c.lines));
  }
}

TEST_F(InputScrolling, TheThumbFollowsTheMouseFromWhereItWasGrabbed) {
  open_with_lines(40);
  const TranslationRect track = state_->layout->input_scrollbar;
  const float range = state_->input_scroll_lines;
  const std::int32_t x = track.x + track.w / 2;
  // A press at the track's foot drags the thumb there: the last line.
  (void)send_message(state_->hwnd, kWmLButtonDown, kMkLButton, make_point_lparam(x, track.y + track.h - 1));
  EXPECT_TRUE(state_->input_thumb_dragged);
  EXPECT_EQ(get_capture(), state_->hwnd);
  EXPECT_EQ(first_line(), static_cast<std::intptr_t>(range));
  // Dragged up by the whole track: the first line.
  (void)send_message(state_->hwnd, kWmMouseMove, kMkLButton, make_point_lparam(x, track.y - track.h));
  EXPECT_EQ(first_line(), 0);
  (void)send_message(state_->hwnd, kWmLButtonUp, 0, make_point_lparam(x, track.y));
  EXPECT_FALSE(state_->input_thumb_dragged);
  // A move without the drag scrolls nothing.
  (void)send_message(state_->hwnd, kWmMouseMove, 0, make_point_lparam(x, track.y + track.h - 1));
  EXPECT_EQ(first_line(), 0);
  // A press beside the track, inside the input, focuses the input instead.
  (void)set_focus(child(TranslationControl::copy));
  const TranslationRect box = state_->layout->input_box;
  (void)send_message(state_->hwnd, kWmLButtonDown, kMkLButton, make_point_lparam(box.x + 5, box.y + 5));
  EXPECT_FALSE(state_->input_thumb_dragged);
  EXPECT_EQ(get_focus(), state_->input);
}

TEST_F(TranslationCommands, TheCaptionDragsExceptOverCloseAndNeverMaximises) {
  open_window();
  const TranslationLayout& layout = *state_->layout;
  const WindowRect window = *get_window_rect(state_->hwnd);
  const auto close = std::find_if(layout.entries.begin(), layout.entries.end(),
                                  [](const TranslationEntry& e) { return e.kind == TranslationControl::close; });
  ASSERT_NE(close, layout.entries.end());
  const struct {
    const char* name;
    std::int32_t x, y;
    std::intptr_t hit;
  } cases[] = {
      {"the title bar", layout.title_bar.x + 4, layout.title_bar.y + layout.title_bar.h / 2, kHtCaption},
      {"the close button", close->x + close->w / 2, close->y + close->h / 2, kHtClient},
      {"below the bar", layout.title_bar.x + 4, layout.title_bar.y + layout.title_bar.h + 2, kHtClient},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(send_message(state_->hwnd, kWmNcHitTest, 0, make_point_lparam(window.left + c.x, window.top + c.y)),
              c.hit);
  }
  EXPECT_EQ(send_message(state_->hwnd, kWmNcLButtonDblClk, kHtCaption, 0), 0);
  EXPECT_EQ(*get_window_rect(state_->hwnd), window);
}

TEST_F(TranslationCommands, ADpiChangeTakesTheSuggestedPlaceAndLaysOutAtTheNewDpi) {
  open_window();
  const std::int32_t width_at_96 = get_window_rect(state_->hwnd)->width();
  WindowRect suggested{300, 200, 300 + width_at_96 * 3 / 2, 900};
  (void)send_message(state_->hwnd, kWmDpiChanged, 144 | (144 << 16), reinterpret_cast<std::intptr_t>(&suggested));
  const WindowRect now = *get_window_rect(state_->hwnd);
  EXPECT_EQ(now.left, 300);
  EXPECT_EQ(now.top, 200);
  EXPECT_EQ(state_->dpi, 144U);
  ASSERT_TRUE(state_->layout);
  EXPECT_FLOAT_EQ(state_->layout->scale, 1.5F);
  EXPECT_EQ(now.width(), state_->layout->width);
}

TEST_F(TranslationCommands, TheEditIsDrawnInTheWindowsColours) {
  open_window();
  const ToolWindowColors colours = current_tool_window_colors(*store_);
  const DeviceContext dc = get_dc(state_->input);
  EXPECT_EQ(send_message(state_->hwnd, kWmCtlColorEdit, dc.value, static_cast<std::intptr_t>(state_->input.value)),
            kDcBrush);
  EXPECT_EQ(dc_brush_color(dc), color_to_rgba8(colours.hovered));
  EXPECT_EQ(text_color(dc), color_to_rgba8(colours.text));
  release_dc(state_->input, dc);
}

TEST_F(TranslationCommands, TheFrameMessagesLeaveTheFrameAlone) {
  open_window();
  EXPECT_EQ(send_message(state_->hwnd, kWmNcCalcSize, 1, 0), 0);
  const std::string title = "其他标题";
  EXPECT_NE(send_message(state_->hwnd, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str())), 0);
  EXPECT_EQ(window_text(state_->hwnd), title);
  EXPECT_TRUE(is_window_visible(state_->hwnd));
  EXPECT_EQ(dwm_frame_margins(state_->hwnd), (DwmMargins{0, 0, 0, 1}));
}

// The sign-in button starts the settings program on its account page, as an argument vector.
TEST_F(TranslationCommands, SignInOpensTheSettingsProgramsAccountPage) {
  const std::filesystem::path install = dir_ / "install";
  std::filesystem::create_directories(install);
  const testdata::ScopedEnv install_dir("TAVN_INSTALL_DIR", install.c_str());
  const std::filesystem::path fifo = install / "arguments";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path program = install / "tavn_settings";
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  open_window("", true);
  press(kIdSignIn);
  std::ifstream pipe(fifo);  // opens once the program writes
  const std::string received((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
  EXPECT_EQ(received, "--page\naccount\n");
}

}  // namespace
}  // namespace tavn
