// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "temp_dir/temp_dir.h"
#include "ui/candidate_placement.h"
#include "ui/ui_log.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

// Tests the candidate window from placement arithmetic up to whole updates. The fixture publishes
// a candidate view and a caret under the shared state's lock, calls update_candidate_window, and
// compares the UI state with the frame the window system received. Failures are brought about by
// scripted system calls, a font store without fonts and a broken lock, and are checked through the
// captured log and through what stays on screen. The last tests cover the theme, the order in
// which queued commands run, and the HUD being asked before the candidates are painted.
constexpr WindowRect kWork{0, 0, 1920, 1040};

TEST(CandidatePlacement, BelowTheCaretAboveItWhenTheAreaEndsAndAlwaysInside) {
  struct Case {
    const char* what;
    CaretPlacement caret;
    std::int32_t w;
    std::int32_t h;
    WindowRect work;
    WindowPoint expected;
  };
  // Below means caret top + height + gap: 200 + 20 + 4 = 224. From 1000 that would end at 1084,
  // past 1040, so the window goes above: 1000 - 4 - 60 = 936. With height 1000 neither side fits
  // and it ends on the bottom edge, 1040 - 1000 = 40; with 1200 that would be -160, so the top
  // edge wins.
  const Case cases[] = {
      {"below with the gap", {100, 200, 2, 20}, 300, 60, kWork, {100, 224}},
      {"near the bottom: above with the same gap", {100, 1000, 2, 20}, 300, 60, kWork, {100, 936}},
      {"fits neither: pinned to the bottom", {100, 500, 2, 20}, 300, 1000, kWork, {100, 40}},
      {"taller than the area: pinned to the top", {100, 500, 2, 20}, 300, 1200, kWork, {100, 0}},
      {"right edge: the window's right edge on the area's", {1800, 200, 2, 20}, 300, 60, kWork, {1620, 224}},
      {"wider than the area: never left of it", {1800, 200, 2, 20}, 2500, 60, kWork, {0, 224}},
      {"caret height 0 counts as 1", {100, 200, 2, 0}, 300, 60, kWork, {100, 205}},
      {"left of a second monitor's area", {1900, 200, 2, 20}, 300, 60, {1920, 0, 3840, 1040}, {1920, 224}},
      {"no work area: inside 0, 0, 4096, 4096", {4000, 4080, 2, 20}, 300, 60, kUnknownWorkArea, {3796, 4016}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_beside_caret(c.caret, c.w, c.h, c.work, 4), c.expected) << c.what;
  }
}

TEST(CandidatePlacement, GapMarginAndInsetFollowTheDpiWithTwentyFourCountedAsFortyEight) {
  struct Case {
    std::uint32_t dpi;
    std::int32_t gap;
    std::int32_t margin;
    std::int32_t inset;
  };
  // The gap is 4 pixels at 96 dpi and grows in proportion: 4 * 120 / 96 = 5. At 24 dpi that would
  // be 1, but the dpi is raised to 48 first, giving 2. In each row the inset is one more than the
  // margin.
  for (const Case c : {Case{24, 2, 2, 3}, Case{48, 2, 2, 3}, Case{96, 4, 4, 5}, Case{120, 5, 5, 6}, Case{144, 6, 6, 7}}) {
    const PlacementScale scale = placement_scale(c.dpi);
    EXPECT_EQ(scale.gap, c.gap) << c.dpi;
    EXPECT_EQ(scale.margin, c.margin) << c.dpi;
    EXPECT_EQ(scale.inset, c.inset) << c.dpi;
  }
}

// A host window and its state over the test fonts, with candidates published for a session.
class CandidateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::install_every_generated_font(folders_);
    (void)register_class(WindowClass{"CandidateWindowTestHost", {}, 0});
    CreateWindowParams params;
    // The layered style is required, since the picture is handed over with UpdateLayeredWindow.
    // The size of 1 by 1 below is replaced by that of the first painted frame.
    params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    params.class_name = "CandidateWindowTestHost";
    params.style = kWsPopup;
    params.width = 1;
    params.height = 1;
    host_ = *create_window_ex(params);
    state_.host = host_;
    state_.ui = ui_;
    state_.fonts = std::make_unique<FontStore>(folders_.store(log_));
  }
  void TearDown() override {
    state_.tooltip.hwnd = WindowHandle{};
    (void)destroy_window(host_);
    (void)unregister_class("CandidateWindowTestHost");
    // A scripted failure that no call used up would otherwise hit the next test.
    clear_scripted_failures();
  }

  // Stands in for a session publishing a list. The view is rebuilt from scratch, so nothing of the
  // previous list remains, and the lock is held until the caret is stored, so view and caret
  // change together. An empty list counts as not shown.
  void publish(std::uint64_t session, std::uint64_t revision, std::vector<std::string> texts,
               CaretPlacement caret = {100, 200, 2, 20, 96, false}) {
    auto state = ui_->state.lock();
    PublishedCandidateView& view = (*state)->candidate_view;
    view = PublishedCandidateView{};
    view.owner = session;
    view.revision = revision;
    view.language = Language::Zh;
    for (std::string& text : texts) {
      // Copies the text; the next line moves it away, so the two must stay in this order.
      view.items.push_back(Cand{text, 0.0, "", std::nullopt});
      view.entries.push_back(CandidateEntry{std::move(text)});
    }
    view.shown = !view.items.empty();
    (*state)->connection_carets[session] = caret;
  }
  // Empties the list but leaves its owner and revision, as when a session's candidates simply end.
  void unpublish() {
    auto state = ui_->state.lock();
    (*state)->candidate_view.shown = false;
    (*state)->candidate_view.items.clear();
    (*state)->candidate_view.entries.clear();
  }
  // Null when the layout holds something other than a candidate list, so tests assert it before
  // reading through it.
  const PaintedCandidates* painted() const { return std::get_if<PaintedCandidates>(&state_.layout); }

  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  WindowHandle host_;
  // Declared last and therefore destroyed first: its font store was made from the folders and the
  // log above.
  UiState state_;
};

TEST_F(CandidateWindowTest, CandidatesArePaintedBelowTheCaretShownOnceAndHiddenWhenTheyGo) {
  publish(7, 1, {"你好", "拟好", "你"});
  update_candidate_window(state_);

  ASSERT_NE(painted(), nullptr);
  EXPECT_EQ(painted()->cells.size(), 3U);
  EXPECT_EQ(painted()->session, 7U);
  EXPECT_EQ(painted()->revision, 1U);
  EXPECT_EQ(painted()->unlearn_texts.size(), 3U);
  const std::optional<WindowFrame> frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  EXPECT_TRUE(frame->visible);
  // Directly below the caret: 200 + 20 + 4 = 224, with the gap for 96 dpi.
  EXPECT_EQ(frame->position, (WindowPoint{100, 224}));
  EXPECT_EQ(static_cast<std::int32_t>(frame->image.width), state_.width);
  EXPECT_TRUE(state_.shown);
  EXPECT_TRUE(is_window_visible(host_));
  EXPECT_EQ((get_window_long(host_, WindowLong::ExStyle) & kWsExTopmost), kWsExTopmost);

  // A longer list gives a wider window; the same place.
  publish(7, 2, {"你好", "拟好", "你", "尼", "泥", "腻"});
  update_candidate_window(state_);
  EXPECT_EQ(painted()->cells.size(), 6U);
  EXPECT_GT(window_frame(host_)->image.width, frame->image.width);

  unpublish();
  update_candidate_window(state_);
  EXPECT_FALSE(state_.shown);
  EXPECT_FALSE(is_window_visible(host_));
  // The layout is dropped together with the window, so pointer handling finds no list that is no
  // longer on screen.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(state_.layout));
  EXPECT_TRUE(log_.lines(LogLevel::Error).empty());
}

TEST_F(CandidateWindowTest, NumberedCandidatesCarryNoUnlearnText) {
  publish(7, 1, {"你好", "2"});
  {
    // The inner block releases the lock before the update, which reads the same state and would
    // otherwise wait for this thread.
    auto state = ui_->state.lock();
    (*state)->candidate_view.entries[1].kind = kNumberedCandidateKind;
    (*state)->candidate_view.entries[1].number = 2;
  }
  update_candidate_window(state_);
  ASSERT_NE(painted(), nullptr);
  // The numbered candidate keeps an empty slot, so the texts still line up with the cells by
  // index.
  ASSERT_EQ(painted()->unlearn_texts.size(), 2U);
  EXPECT_EQ(painted()->unlearn_texts[0], "你好");
  EXPECT_EQ(painted()->unlearn_texts[1], std::nullopt);
}

TEST_F(CandidateWindowTest, APageWithMoreGetsItsExpandButtonThoughTheSessionLaidItOutWithout) {
  publish(7, 1, {"你好", "拟好"});
  {
    auto state = ui_->state.lock();
    PublishedCandidateView& view = (*state)->candidate_view;
    view.has_more = true;
    // The session's layout of the page: the cells, no paging button.
    view.layout.cells = {LayoutRect{4, 4, 40, 30}, LayoutRect{48, 4, 40, 30}};
    view.layout.lines = {{"你好"}, {"拟好"}};
  }
  update_candidate_window(state_);
  ASSERT_NE(painted(), nullptr);
  // The published layout has two cells and no button, so has_more alone must bring the button
  // about; the given layout cannot be painted unchanged.
  EXPECT_TRUE(painted()->expand_button.has_value());
  EXPECT_TRUE(painted()->has_more);
}

TEST_F(CandidateWindowTest, ACaretNearTheBottomPutsTheWindowAboveIt) {
  publish(7, 1, {"你好"}, CaretPlacement{300, 1020, 2, 18, 96, false});
  update_candidate_window(state_);
  const std::optional<WindowFrame> frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  // Below would start at 1020 + 18 + 4 = 1042, already past the area's end at 1040. The window's
  // bottom edge is therefore 4 pixels above the caret.
  EXPECT_EQ(frame->position.y, 1020 - 4 - static_cast<std::int32_t>(frame->image.height));
}

TEST_F(CandidateWindowTest, ANewRevisionUnderARestingPointerClearsTheHover) {
  publish(7, 1, {"你好", "拟好"});
  update_candidate_window(state_);
  // Set by hand, as if the pointer rested on the second cell of revision 1.
  state_.hovered = CandidateTarget{CandidateTargetKind::Cell, 1, 1, 7};
  update_candidate_window(state_);  // the same list: the hover stays
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::Cell);
  publish(7, 2, {"你好", "拟好"});
  // The texts are the same as before, so the revision by itself clears the hover: a new list may
  // have another candidate in that cell.
  update_candidate_window(state_);
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);
}

TEST_F(CandidateWindowTest, AMonitorThatCannotBeAskedLeavesTheWindowInsideTheUnknownArea) {
  // The caret lies off the only monitor (work area 1920x1040). Asked, that monitor brings the window
  // back onto its area, above the caret; unasked, only the 4096-pixel square bounds it: room below.
  const CaretPlacement caret{4090, 2000, 2, 20, 96, false};
  // The failure is used up by one call, so the second update below gets the monitor's real answer.
  script_call_failure(FailingCall::MonitorInfo, 0);
  publish(7, 1, {"你好"}, caret);
  update_candidate_window(state_);
  std::optional<WindowFrame> frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  // Size of the first frame, used for both expectations, since both updates paint the same text.
  const auto w = static_cast<std::int32_t>(frame->image.width);
  const auto h = static_cast<std::int32_t>(frame->image.height);
  // Horizontally 4090 plus the width passes 4096, so the window is moved left to end there; below
  // the caret there is room, at 2000 + 20 + 4 = 2024.
  EXPECT_EQ(frame->position, (WindowPoint{4096 - w, 2000 + 20 + 4}));

  publish(7, 2, {"你好"}, caret);
  update_candidate_window(state_);
  frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->position, (WindowPoint{1920 - w, 2000 - 4 - h}));
}

TEST_F(CandidateWindowTest, AnotherSessionStartsItsListScrolledToTheTop) {
  publish(7, 1, {"你好"});
  update_candidate_window(state_);
  // Set by hand, as if the user had scrolled, so that a reset can be noticed.
  state_.viewport.offset = 40;
  publish(7, 1, {"你好"});
  update_candidate_window(state_);
  // The painter keeps an offset the content cannot use at 0 either way; what matters is that the
  // session's change reset it before the paint, which the follow flag tells the painter.
  const std::uint32_t same_session = state_.viewport.offset;
  state_.viewport.offset = 40;
  publish(8, 1, {"你好"});
  update_candidate_window(state_);
  EXPECT_EQ(state_.viewport.offset, 0U);
  EXPECT_EQ(painted()->session, 8U);
  EXPECT_LE(state_.viewport.offset, same_session);
}

TEST_F(CandidateWindowTest, APainterFailureIsReportedAndHidesTheWindow) {
  publish(7, 1, {"你好"});
  update_candidate_window(state_);
  // The window has to be visible first, or the hiding checked below would prove nothing.
  ASSERT_TRUE(state_.shown);
  testdata::FontFolders empty;
  // Made from empty folders, so the store finds no font and the painter cannot draw.
  state_.fonts = std::make_unique<FontStore>(empty.store(log_));
  publish(7, 2, {"你好"});
  update_candidate_window(state_);
  // The font store names each font it missed; the window says once that it drew nothing.
  const std::vector<std::string> errors = log_.lines(LogLevel::Error);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "候选窗渲染失败：检查字体与尺寸"), 1);
  EXPECT_FALSE(state_.shown);
  EXPECT_FALSE(is_window_visible(host_));
}

TEST_F(CandidateWindowTest, APresentFailureIsReportedAndChangesNothingElse) {
  publish(7, 1, {"你好"});
  update_candidate_window(state_);
  const std::int32_t width = state_.width;
  // Error 8 appears in the log as an HRESULT: 0x80070000 plus 8 gives 0x80070008.
  script_call_failure(FailingCall::UpdateLayeredWindow, 8);
  publish(7, 2, {"你好", "拟好", "你"});
  update_candidate_window(state_);
  const std::vector<std::string> errors = log_.lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1U);
  // Only the start is compared, because the rest of the rectangle depends on the font's
  // measurements.
  EXPECT_TRUE(errors[0].starts_with("候选窗提交失败 0x80070008 rect=100,224,")) << errors[0];
  EXPECT_TRUE(state_.shown);
  // The layout stays with the list still visible, so a click is matched against what the user sees
  // and not against the three candidates that never appeared.
  EXPECT_EQ(painted()->cells.size(), 1U);  // the list that is on screen
  EXPECT_EQ(state_.width, width);
  EXPECT_EQ(state_.layout_revision, 2U);   // remembered before the present
}

TEST_F(CandidateWindowTest, TheSkinFollowsTheThemeAndTheAppsModeForSystem) {
  testdata::TempDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string, since the pointer from getenv may become invalid once setenv changes the
  // variable.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // Publishes new settings, runs one update and returns the palette it chose. No candidates are
  // published in this test, so the palette has to follow the theme even when there is nothing to
  // show.
  auto theme = [&](ThemeMode mode) {
    Settings settings;
    settings.theme = mode;
    *ui_->settings_copy.lock().value() = std::make_shared<const Settings>(settings);
    update_candidate_window(state_);
    return state_.palette.dark;
  };
  EXPECT_FALSE(theme(ThemeMode::Light));
  EXPECT_TRUE(theme(ThemeMode::Dark));
  EXPECT_FALSE(theme(ThemeMode::System));  // no value: light
  std::filesystem::create_directories(config.path() / "TavnType");
  // The registry value is read from this file below XDG_CONFIG_HOME. The temporary stream closes
  // at the end of the statement, so the content is written before the next update reads it.
  std::ofstream(config.path() / "TavnType" / "registry.json")
      << R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": 0}})";
  EXPECT_TRUE(theme(ThemeMode::System));
  std::ofstream(config.path() / "TavnType" / "registry.json")
      << R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": 1}})";
  // Light again after the file changed, so the value is read anew and not kept from the earlier
  // update.
  EXPECT_FALSE(theme(ThemeMode::System));
  // The environment belongs to the whole process; an earlier value is put back, and a variable
  // that was not set is removed again.
  saved ? (void)::setenv("XDG_CONFIG_HOME", saved->c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CandidateWindowTest, ACommandPushedWhileTheQueueDrainsRunsInTheSameUpdate) {
  std::vector<std::uint8_t> ran;
  state_.run_command = [&](UiState& state, std::uint64_t, UiCommand command) {
    ran.push_back(ui_command_number(command));
    if (std::holds_alternative<ui_command::ShowPanel>(command)) {
      // Takes the queue's lock while a command runs, so the drain must not hold that lock during
      // the call or this would block.
      state.ui->commands.lock().value()->emplace_back(3, ui_command::CancelEmojiPanel{});
    }
  };
  ui_->commands.lock().value()->emplace_back(3, ui_command::ShowPanel{});
  ui_->commands.lock().value()->emplace_back(3, ui_command::OpenEmojiPanel{});
  ui_->commands.lock().value()->emplace_back(3, ui_command::ClosePanel{});
  update_candidate_window(state_);
  // ShowPanel is 5, OpenEmojiPanel 0, ClosePanel 9 and CancelEmojiPanel 1. The command pushed
  // while 5 ran comes after those already queued, but within the same update.
  EXPECT_EQ(ran, (std::vector<std::uint8_t>{5, 0, 9, 1}));
  EXPECT_TRUE(ui_->commands.lock().value()->empty());
}

TEST_F(CandidateWindowTest, ABrokenViewLockReadsAsNoCandidates) {
  publish(7, 1, {"你好"});
  update_candidate_window(state_);
  ASSERT_TRUE(state_.shown);
  testdata::break_lock(ui_->state);
  update_candidate_window(state_);
  // An unreadable view hides the window instead of leaving an old list on screen.
  EXPECT_FALSE(state_.shown);
}

TEST_F(CandidateWindowTest, TheHudsTurnComesBeforeTheCandidates) {
  publish(7, 1, {"你好"});
  std::optional<HudTurn> seen;
  state_.hud_update = [&](UiState&, const HudTurn& turn) {
    seen = turn;
    // True tells the update that the HUD has taken the window for this turn, so it stops before
    // painting the candidates.
    return true;
  };
  update_candidate_window(state_);
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->has_candidates);
  // The HUD gets the caret published for the session, which it needs to place itself.
  EXPECT_EQ(seen->caret.y, 200);
  EXPECT_FALSE(state_.shown);  // the HUD presented; the candidates were not painted
}

}  // namespace
}  // namespace tavn
