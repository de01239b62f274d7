// SPDX-License-Identifier: Apache-2.0
// The status bar under the pointer: presses and clicks, each button's action without a session,
// the language menu's entries and choices, tooltips, and dragging with the stored position.
#include "ui/status_bar_pointer.h"

#include <fstream>

#include "selection_menu_fixture.h"
#include "status_bar_fixture.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"
#include "ui/selection_menu_hooks.h"
#include "ui/selection_menu_state.h"

namespace tavn {
namespace {

using testdata::kFarAway;

// Fixture that drives the bar with mouse input and reads the results from its state, the sent
// events, the notice and the UI command queue. Each helper pumps after its input, so the bar has
// handled it by the time a test looks.
class StatusBarPointer : public testdata::StatusBarTest {
 protected:
  void SetUp() override {
    StatusBarTest::SetUp();
    previous_fonts_ = set_popup_font_store_factory(&testdata::generated_popup_store);
  }
  // A test may end with the button down or the mouse captured, so both are released before the
  // base fixture is torn down.
  void TearDown() override {
    WindowMessage message;
    for (int i = 0; i < 100 && peek_message(message, true); ++i) {
    }
    (void)release_capture();
    (void)mouse_up(MouseButton::Left);
    (void)set_popup_font_store_factory(previous_fonts_);
    StatusBarTest::TearDown();
  }
  void move(WindowPoint to) {
    move_mouse(to);
    pump();
  }
  // The move is handled before the button goes down, so the bar already knows which item is under
  // the pointer. The move can also start the widening.
  void press(WindowPoint at) {
    move(at);
    mouse_down(MouseButton::Left);
    pump();
  }
  void release() {
    mouse_up(MouseButton::Left);
    pump();
  }
  // The language menu as it opened, read from inside its loop, and closed with Esc.
  struct SeenMenu {
    std::vector<std::string> labels;
    std::optional<std::size_t> current;
    std::vector<bool> separators;
  };
  // Opens the menu and runs `inside` from the menu's own loop, since pump() does not come back
  // while the menu is open. `inside` has to close the menu; otherwise the script does so and the
  // had_to_close() check fails. The result is empty if no menu was found.
  std::optional<SeenMenu> run_menu_and(std::function<void()> inside) {
    std::optional<SeenMenu> seen;
    testdata::MenuScript script;
    script.then([] {}).then([&] {
      if (const MenuState* menu = menu_state_of(menu_hook_state().window)) {
        // Labels and current entry are copied because the menu's state is not to be relied on
        // after the menu closes.
        SeenMenu s{menu->labels, menu->current, {}};
        for (const MenuRow& row : menu->layout.rows) s.separators.push_back(row.separator_before);
        seen = s;
      }
      inside();
    });
    script.start();
    (void)post_message(bar_, kStatusBarLanguageMenuMessage, 0, 0);
    pump();
    pump();
    EXPECT_FALSE(script.had_to_close());
    return seen;
  }
  // Looks at the one queued command without removing it. A test that expects a second command has
  // to clear the queue in between.
  std::optional<UiCommand> queued_command() {
    auto queue = ui_->commands.lock();
    EXPECT_EQ((*queue)->size(), 1U);
    // The size check above does not stop the function, so this keeps front() off an empty queue.
    if ((*queue)->empty()) return std::nullopt;
    return (*queue)->front().second;
  }

  PopupFontStoreFactory previous_fonts_ = nullptr;
};

TEST_F(StatusBarPointer, APressOnTheModeButtonWhileWideningOpensTheLanguageMenuOnRelease) {
  focus_session(Language::Zh);
  update();
  const WindowPoint mode = centre(StatusItemKind::Label);
  move(mode);
  ASSERT_TRUE(state_->anim_running);
  ASSERT_LT(state_->anim_value, 1.0F);
  mouse_down(MouseButton::Left);
  pump();
  EXPECT_EQ(state_->pressed_item, 0U);
  // The press is remembered but has no action attached, because the bar was not fully wide when
  // the button went down. The release then asks for the language menu instead of toggling.
  EXPECT_EQ(state_->pressed_action, kNoStatusItem);
  mouse_up(MouseButton::Left);
  WindowMessage next;
  bool menu_asked = false;
  // Messages are dispatched by hand up to the menu request, which is taken out and not dispatched.
  // pump() would deliver it, and the menu's loop would start with no script to close it.
  while (peek_message(next, true)) {
    if (next.window == bar_ && next.message == kStatusBarLanguageMenuMessage) {
      menu_asked = true;
      break;
    }
    (void)dispatch_message(next);
  }
  EXPECT_TRUE(menu_asked);
  EXPECT_TRUE(events().empty()) << "no toggle";
}

TEST_F(StatusBarPointer, AFullyWideBarsModeButtonTogglesAndAPressThatMovedFourPixelsDoesNothing) {
  focus_session(Language::Zh);
  show_expanded();
  press(centre(StatusItemKind::Label));
  // The same press on a fully wide bar does carry an action, 0 being Label; compare the widening
  // case, where it is kNoStatusItem.
  EXPECT_EQ(state_->pressed_action, 0U);
  release();
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::InvokeAction{"toggle_lang"}}));

  const WindowPoint phrases = centre(StatusItemKind::Phrases);
  press(phrases);
  // Four pixels are enough to turn the click into a movement, so the release no longer activates
  // the button, although the pointer went down on it.
  move({phrases.x + 4, phrases.y});
  release();
  // The toggle from the first half was already handed over by the earlier events() call, so empty
  // here refers to the phrases press alone.
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(notice().has_value());
}

TEST_F(StatusBarPointer, ButtonsThatNeedASessionSayToClickBackWithoutOne) {
  show_expanded();
  // Activation is called directly, so the notice depends on the missing session and not on pointer
  // handling.
  activate_status_bar_item(*state_, static_cast<std::uint8_t>(StatusItemKind::Emoji));
  ASSERT_TRUE(notice().has_value());
  EXPECT_EQ(notice()->text, "请先点回要输入的窗口");
  EXPECT_EQ(notice()->duration, std::chrono::seconds(3));
  for (const StatusItemKind kind : {StatusItemKind::Label, StatusItemKind::Phrases, StatusItemKind::Voice}) {
    (*ui_->voice.lock())->record.reset();
    // The previous notice is cleared before each round, so every kind has to raise its own.
    activate_status_bar_item(*state_, static_cast<std::uint8_t>(kind));
    EXPECT_TRUE(notice().has_value()) << static_cast<int>(kind);
  }
}

TEST_F(StatusBarPointer, ScreenRecognitionOrTranslationWithoutASessionOpenTheTranslationWindow) {
  show_expanded();
  activate_status_bar_item(*state_, static_cast<std::uint8_t>(StatusItemKind::ScreenOcr));
  EXPECT_EQ(queued_command(), UiCommand(ui_command::OpenTranslationWindow{kTranslationMode, true}));
  // The first command is still queued, and queued_command() expects exactly one.
  ui_->commands.lock().value()->clear();
  activate_status_bar_item(*state_, static_cast<std::uint8_t>(StatusItemKind::Translate));
  // The two buttons open the same window in the same mode and differ in the last field: true for
  // screen recognition, false for translation.
  EXPECT_EQ(queued_command(), UiCommand(ui_command::OpenTranslationWindow{kTranslationMode, false}));
}

TEST_F(StatusBarPointer, BatchRecognitionThatCannotOpenSaysTheServiceIsDown) {
  show_expanded();
  // The starter is replaced for the whole process, not for this fixture. It is put back before the
  // assertions, so a failing ASSERT cannot leave the failing starter in place.
  const BatchOcrThreadStarter previous = set_batch_ocr_thread_starter(
      [](std::function<void()>) -> Result<void> { return std::unexpected(std::string("no threads")); });
  activate_status_bar_item(*state_, static_cast<std::uint8_t>(StatusItemKind::DocumentOcr));
  (void)set_batch_ocr_thread_starter(previous);
  ASSERT_TRUE(notice().has_value());
  EXPECT_EQ(notice()->text, ui_text(ui_string_tables(UiLanguage::Zh), "msg.ctl.service_down"));
}

TEST_F(StatusBarPointer, BatchRecognitionStartsTheWindowThreadWithAPlainRequest) {
  show_expanded();
  std::vector<std::function<void()>> started;
  const BatchOcrThreadStarter previous = set_batch_ocr_thread_starter([&](std::function<void()> body) -> Result<void> {
    // The thread body is kept but not run, so the test counts the launch without opening a window.
    // The lambda refers to `started`, another reason to restore the previous starter before the
    // test ends.
    started.push_back(std::move(body));
    return {};
  });
  activate_status_bar_item(*state_, static_cast<std::uint8_t>(StatusItemKind::DocumentOcr));
  (void)set_batch_ocr_thread_starter(previous);
  EXPECT_EQ(started.size(), 1U);
  EXPECT_FALSE(notice().has_value());
}

TEST_F(StatusBarPointer, TheLanguageMenuOffersFourEntriesWithADividerBeforeEnglish) {
  focus_session(Language::Mvf);
  update();
  const auto seen = run_menu_and([] { press_key(kVkEscape); });
  ASSERT_TRUE(seen);
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(seen->labels, (std::vector<std::string>{std::string(ui_text(zh, "lang.mvf")),
                                                     std::string(ui_text(zh, "lang.mn_cyrl")),
                                                     std::string(ui_text(zh, "lang.zh")),
                                                     std::string(ui_text(zh, "lang.latin"))}));
  // Mvf is the first entry, so the current index is 0.
  EXPECT_EQ(seen->current, 0U);
  // One flag per row, telling whether a divider stands before it: the fourth row, English, has it.
  EXPECT_EQ(seen->separators, (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(state_->menu_open);
  EXPECT_FALSE(state_->keyboard_nav) << "opened by the pointer: no navigation after Esc";

  (*ui_->state.lock())->connection_languages[kSession] = Language::Bo;
  const auto tibetan = run_menu_and([] { press_key(kVkEscape); });
  ASSERT_TRUE(tibetan);
  // Tibetan is not among the four entries, so no row is marked as current; the menu still opens.
  EXPECT_EQ(tibetan->current, std::nullopt);
}

TEST_F(StatusBarPointer, AnotherRequestForTheMenuWhileItIsOpenLeavesItOpen) {
  focus_session(Language::Zh);
  update();
  bool still_open = false;
  (void)run_menu_and([&] {
    (void)send_message(bar_, kStatusBarLanguageMenuMessage, 0, 0);
    // The second request was sent, not posted, so the bar has finished handling it by now, inside
    // the first menu's loop.
    still_open = state_->menu_open && menu_is_open_on_this_thread();
    press_key(kVkEscape);
  });
  EXPECT_TRUE(still_open);
  EXPECT_FALSE(state_->menu_open);
}

TEST_F(StatusBarPointer, ChoosingALanguageSwitchesAndEnglishWhileInEnglishDoesNothing) {
  focus_session(Language::Latin);
  update();
  // End, Enter: the last entry, English.
  (void)run_menu_and([] {
    press_key(kVkEnd);
    press_key(kVkReturn);
  });
  // The session is already in English, so the choice closes the menu and has no further effect.
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(notice().has_value());

  (*ui_->state.lock())->connection_languages[kSession] = Language::Zh;
  (void)run_menu_and([] {
    press_key(kVkEnd);
    press_key(kVkReturn);
  });
  // English is reached by the same toggle that the mode button sends, not by writing a setting.
  EXPECT_EQ(events(), (std::vector<ServerEvent>{server_event::InvokeAction{"toggle_lang"}}));

  (void)run_menu_and([] {
    press_key(kVkHome);
    press_key(kVkReturn);
  });
  // A language other than English is stored as the input language. Home and Enter pick the first
  // entry.
  EXPECT_EQ(current_settings(*store_)->input_language, "mvf");
}

TEST_F(StatusBarPointer, TheTooltipShowsOnlyOnAFullyWideBarWithTheButtonsAccessibleName) {
  focus_session(Language::Zh);
  update();
  const WindowPoint mode = centre(StatusItemKind::Label);
  move(mode);
  // The clock is moved by the test, so the animation stops at a known point: after 60 ms the bar
  // is partly wide.
  advance_window_clock(60);
  update();
  ASSERT_GT(state_->anim_value, 0.0F);
  ASSERT_LT(state_->anim_value, 1.0F);
  move(centre(StatusItemKind::Translate));
  // Hover tracking already works while the bar widens; the tooltip alone is held back.
  EXPECT_EQ(state_->hover_item, static_cast<std::uint8_t>(StatusItemKind::Translate));
  EXPECT_FALSE(state_->tooltip.text.has_value()) << "still widening";
  // Twelve steps of 16 ms add 192 ms, enough for the widening to finish.
  for (int i = 0; i < 12; ++i) {
    advance_window_clock(16);
    update();
  }
  ASSERT_EQ(state_->anim_value, 1.0F);
  // Moving to another button raises a new hover, now on a fully wide bar, so the text can appear.
  move(centre(StatusItemKind::Phrases));
  ASSERT_TRUE(state_->tooltip.text.has_value());
  std::string name;
  // The expected text comes from the elements offered to screen readers, which ties the tooltip to
  // the accessible name rather than to a fixed string.
  for (const StatusBarElement& e : state_->provider->elements) {
    if (e.item == static_cast<std::uint8_t>(StatusItemKind::Phrases)) name = e.name;
  }
  EXPECT_EQ(*state_->tooltip.text, name);
  // If no element matched, name would be empty; this keeps two empty texts from passing as equal.
  EXPECT_FALSE(name.empty());
}

class StatusBarDrag : public StatusBarPointer {
 protected:
  // The bar dragged by its handle so that its left edge lands at x, y.
  void drag_to(std::int32_t x, std::int32_t y) {
    // An ASSERT in a helper returns from the helper alone; the test calling it goes on.
    ASSERT_TRUE(state_->drag_handle);
    // The handle's position is relative to the bar, so the bar's own position is added to get
    // screen coordinates. The grip is 2 pixels right of and 4 below the handle's corner.
    const WindowPoint grip{state_->x + static_cast<std::int32_t>(state_->drag_handle->x + 2),
                           state_->y + static_cast<std::int32_t>(state_->drag_handle->y + 4)};
    move(grip);
    mouse_down(MouseButton::Left);
    pump();
    ASSERT_TRUE(state_->dragging);
    // The pointer travels as far as the bar is to travel, so the grip offset cancels out. Snapping
    // can still change where the bar ends up.
    move({grip.x + (x - state_->x), grip.y + (y - state_->y)});
    release();
    ASSERT_FALSE(state_->dragging);
  }
  // The bar dragged from the middle of the screen so that its right edge lands `from_right`
  // pixels from the work area's right edge.
  void drag_to_right_gap(std::int32_t from_right) {
    store_origin(600, 400);
    set_client_area_animation(false);
    update();
    move(centre(StatusItemKind::Label));  // widened, as it is while dragged
    // The width is read after the widening, since the left edge depends on it: for a gap of 10 the
    // right edge is aimed at 1910.
    drag_to(1920 - from_right - static_cast<std::int32_t>(state_->width), state_->y);
  }
};

TEST_F(StatusBarDrag, DroppedTenPixelsFromTheRightEdgeItSnapsAndThenWidensLeftwards) {
  drag_to_right_gap(10);
  EXPECT_EQ(state_->edge, BarEdge::Right);
  // The gap of 10 is within the snap distance of 24, so the bar moves right until it touches 1920.
  EXPECT_EQ(state_->x + static_cast<std::int32_t>(state_->width), 1920);
  const auto saved = current_settings(*store_)->status_bar_origin;
  ASSERT_TRUE(saved);
  // What is saved is pos_x, the collapsed bar's position, cut to a whole number; it is not the x
  // of the wide bar on screen.
  EXPECT_EQ(saved->x, static_cast<std::int32_t>(state_->pos_x));
  expand_status_bar_at_once(*state_);
  EXPECT_TRUE(state_->anchored_right);
  EXPECT_EQ(state_->x + static_cast<std::int32_t>(state_->width), 1920) << "grows to the left";
}

TEST_F(StatusBarDrag, DroppedThirtyPixelsAwayItStaysWhereItWasDropped) {
  drag_to_right_gap(30);
  EXPECT_EQ(state_->edge, BarEdge::None);
  // 30 is more than 24, so the right edge stays at 1920 - 30 = 1890.
  EXPECT_EQ(state_->x + static_cast<std::int32_t>(state_->width), 1890);
}

TEST_F(StatusBarDrag, ABarThatGrowsLeftwardsDroppedWideKeepsWhereItWasDropped) {
  set_client_area_animation(false);
  update();
  // No origin was stored in this test, and the bar's default place makes it grow to the left.
  ASSERT_TRUE(state_->anchored_right);
  expand_status_bar_at_once(*state_);
  drag_to(600, 300);
  EXPECT_EQ(state_->edge, BarEdge::None);
  EXPECT_TRUE(state_->anchored_right);
  // With a wide bar of 400 and a collapsed one of 100, for example, dropping at 600 stores 900:
  // both then end at x 1000.
  EXPECT_EQ(state_->pos_x, 600.0F + static_cast<float>(state_->width) - state_->collapsed_width)
      << "the collapsed bar's corner, right edges aligned";
  EXPECT_EQ(state_->x, 600) << "the wide bar does not jump";
  EXPECT_EQ(current_settings(*store_)->status_bar_origin->x, static_cast<std::int32_t>(state_->pos_x));
}

TEST_F(StatusBarDrag, TheOriginIsWrittenOncePerDropAndAFileThatRefusesItIsOnlyWarnedAbout) {
  drag_to_right_gap(30);
  // The file's modification time stands for "was written": it has to stay the same when a drop
  // changes nothing.
  const auto written = std::filesystem::last_write_time(data_paths_in(dir_).settings);
  const auto origin = current_settings(*store_)->status_bar_origin;
  ASSERT_TRUE(origin);
  // The same drop again: the same position, nothing written.
  status_bar_drag_start(*state_);
  // Start and end are called directly with no movement between them, so the position equals the
  // saved one and the save is skipped.
  status_bar_drag_end(*state_);
  EXPECT_EQ(std::filesystem::last_write_time(data_paths_in(dir_).settings), written);

  // A file the store refuses to rewrite (it no longer parses), as a read-only one would.
  std::ofstream(data_paths_in(dir_).settings, std::ios::trunc) << "{\"status_bar\": ";
  status_bar_drag_start(*state_);
  (void)set_window_pos(bar_, ZPlace::Keep, 500, 300, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate);
  // Where the collapsed bar stands when the dropped one keeps its right edge.
  const float expected_x = 500.0F + (state_->anchored_right
                                         ? static_cast<float>(state_->width) - state_->collapsed_width
                                         : 0.0F);
  status_bar_drag_end(*state_);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_TRUE(warnings[0].starts_with("状态条位置落盘失败：")) << warnings[0];
  // The position in memory follows the drop even though saving it failed.
  EXPECT_EQ(state_->pos_x, expected_x) << "the bar stays where it was dropped";
  EXPECT_EQ(state_->pos_y, 300.0F);
  // The store keeps the last origin it managed to write, so after a failed save it differs from
  // where the bar stands.
  EXPECT_EQ(current_settings(*store_)->status_bar_origin, origin);
}

}  // namespace
}  // namespace tavn
