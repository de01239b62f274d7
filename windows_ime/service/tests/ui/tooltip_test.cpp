// SPDX-License-Identifier: Apache-2.0
#include "ui/tooltip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/tooltip_painter.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Runs the tooltip against the window system with a clock that moves only when a test advances it,
// so the 400 ms delay is exact and costs no time. A show paints its picture at once; the picture
// is presented when the timer fires, or immediately if a tooltip is already visible. Tests then
// compare the window's presented frame, its frame count and the number of paints with what the
// steps should give. Failures are scripted into single system calls and read back from a captured
// log. The last tests use threads of their own, because the default font store belongs to the
// thread.
constexpr std::string_view kA = "切换到中文输入";
constexpr std::string_view kB = "打开设置";
// The test painter refuses this one, as paint_tooltip refuses a picture it cannot make.
constexpr std::string_view kUnpaintable = "unpaintable";
constexpr WindowRect kAnchor{400, 300, 440, 324};
constexpr WindowRect kOtherAnchor{460, 300, 500, 324};
constexpr std::string_view kOneMonitor = "1920x1080@96";

// TAVN_MONITORS for the test's life; the process's own layout comes back afterwards.
class ScopedMonitors {
 public:
  // The old value is copied into a string before setenv, which may invalidate the pointer getenv
  // returned. The reload comes last because it is what makes the window system read the variable.
  explicit ScopedMonitors(std::string_view layout) {
    if (const char* old = std::getenv("TAVN_MONITORS")) old_ = old;
    ::setenv("TAVN_MONITORS", std::string(layout).c_str(), 1);
    reload_monitors_from_environment();
  }
  ~ScopedMonitors() {
    // An empty old_ means the variable was not set, which is restored as unset and not as an empty
    // string. Instances may nest: the placement test puts its layout over the fixture's, and
    // leaving the scope brings the fixture's back.
    if (old_) {
      ::setenv("TAVN_MONITORS", old_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_MONITORS");
    }
    reload_monitors_from_environment();
  }
  ScopedMonitors(const ScopedMonitors&) = delete;
  ScopedMonitors& operator=(const ScopedMonitors&) = delete;

 private:
  std::optional<std::string> old_;
};

ToolWindowColors palette(bool dark = false) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
}

// A plain window that takes activation: the window the user works in.
class Windows {
 public:
  // The result is ignored because two of these can be alive in one test, the fixture's and a local
  // one, and both register the same class name.
  Windows() { (void)register_class(WindowClass{"TooltipTestWindow", {}, 0}); }
  ~Windows() {
    for (const WindowHandle window : made_) (void)destroy_window(window);
    (void)unregister_class("TooltipTestWindow");
  }
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  // A visible one becomes the active window.
  WindowHandle make(std::uint32_t ex_style = 0, bool visible = true) {
    CreateWindowParams params;
    params.class_name = "TooltipTestWindow";
    params.style = kWsPopup | (visible ? kWsVisible : 0U);
    params.ex_style = ex_style;
    params.x = 100;
    params.y = 100;
    params.width = 600;
    params.height = 400;
    const auto made = create_window_ex(params);
    EXPECT_TRUE(made);
    // A failed creation is reported but does not stop the test; an empty handle is stored so that
    // back() below stays valid.
    made_.push_back(made.value_or(WindowHandle{}));
    return made_.back();
  }

 private:
  std::vector<WindowHandle> made_;
};

void advance(std::uint64_t ms) {
  // Moving the clock only makes a timer due. The tooltip sees it when the calling thread's
  // messages are processed, so both steps are needed, on the thread that owns the window.
  advance_window_clock(ms);
  (void)process_queued_messages();
}

// Counts the presents over the window's whole life. Hiding does not reset it, so a tooltip shown,
// hidden and shown again reaches 2. Before the window exists the count is 0.
std::uint64_t frames_of(const TooltipState& state) {
  return state.hwnd.value != 0 ? window_frame_count(state.hwnd) : 0;
}

bool visible(const TooltipState& state) { return state.hwnd.value != 0 && is_window_visible(state.hwnd); }

class TooltipTest : public ::testing::Test {
 protected:
  // folders_ and font_log_ are declared before store_, so they exist when this initializer uses
  // them, and filled() installs the fonts before the store is made from them. The clock turns
  // manual before the first window, and owner_ is made active so that tests can check that
  // activation stays there.
  TooltipTest() : store_(filled(folders_).store(font_log_)) {
    use_manual_window_clock();
    owner_ = windows_.make();
    EXPECT_TRUE(set_active_window(owner_));
    counted(state_);
  }
  // Runs before the members are destroyed: a scripted failure that no call has used up is dropped
  // here, so it cannot hit the teardown or the next test.
  ~TooltipTest() override {
    clear_scripted_failures();
    use_steady_window_clock();
  }

  static testdata::FontFolders& filled(testdata::FontFolders& folders) {
    testdata::install_every_generated_font(folders);
    return folders;
  }

  // The module's painter over the generated fonts, counting its calls.
  void counted(TooltipState& state) {
    // The painter captures the fixture, so a state that uses it must not outlive the test. The
    // count goes up before the refusal, so a picture that cannot be made still counts as one
    // paint.
    state.painter = [this](std::string_view text, const ToolWindowColors& colors,
                           std::uint32_t dpi) -> std::optional<TooltipPaint> {
      ++paints_;
      if (text == kUnpaintable) return std::nullopt;
      return paint_tooltip(text, colors, dpi, store_);
    };
  }

  void show(TooltipState& state, std::string_view text, WindowRect anchor = kAnchor, std::uint32_t dpi = 96,
            const ToolWindowColors& colors = palette()) {
    tooltip_show(state, owner_, anchor, text, colors, dpi);
  }
  void show(std::string_view text, WindowRect anchor = kAnchor, std::uint32_t dpi = 96) {
    show(state_, text, anchor, dpi);
  }

  std::vector<std::uint32_t> picture_of(std::string_view text, std::uint32_t dpi = 96,
                                        const ToolWindowColors& colors = palette()) {
    // Calls the painter directly and not through a state, so computing the expected picture leaves
    // paints_ alone.
    const auto paint = paint_tooltip(text, colors, dpi, store_);
    EXPECT_TRUE(paint);
    if (!paint) return {};
    return {paint->pixmap.words().begin(), paint->pixmap.words().end()};
  }
  std::vector<std::uint32_t> shown_words(const TooltipState& state) {
    // Without a frame the result is empty, which differs from any painted picture, so a comparison
    // fails instead of reading a missing frame.
    const auto frame = window_frame(state.hwnd);
    return frame ? frame->image.words : std::vector<std::uint32_t>{};
  }

  // The order matters in both directions. The monitor layout is in place before the first window
  // is made, and state_, being last, is destroyed first, while the font store, the log and its
  // owner window still exist.
  ScopedMonitors monitors_{kOneMonitor};
  testdata::FontFolders folders_;
  NullLogSink font_log_;
  FontStore store_;
  testdata::CapturedLog log_;
  ScopedUiLog ui_log_{log_};
  Windows windows_;
  WindowHandle owner_;
  int paints_ = 0;
  TooltipState state_;
};

// One action of a scripted run: text and anchor are read for Show, ms for Wait, and Hide uses none
// of them.
struct Step {
  enum class Kind { Show, Wait, Hide } kind = Kind::Show;
  std::string_view text;
  WindowRect anchor = kAnchor;
  std::uint64_t ms = 0;
};
Step show_step(std::string_view text, WindowRect anchor = kAnchor) { return {Step::Kind::Show, text, anchor, 0}; }
Step wait(std::uint64_t ms) { return {Step::Kind::Wait, {}, {}, ms}; }
Step hide() { return {Step::Kind::Hide, {}, {}, 0}; }

TEST_F(TooltipTest, ShowsAfter400MsReplacesAtOnceOnceVisibleAndHides) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool visible;
    std::uint64_t frames;
    std::string_view showing;  // whose picture the window shows; empty: none expected
    int paints;
  };
  // Paints and frames are counted apart because they happen at different times: A is painted at 0
  // ms, so the 399 ms case already has one paint and no frame. When B replaces a pending A at 200
  // ms, the delay starts over: nothing shows at 400 or 599 ms, and B appears at 600 ms as the
  // first frame. Once A is visible, B needs no wait and is frame 2.
  const Case cases[] = {
      {"show A, 399 ms: nothing yet", {show_step(kA), wait(399)}, false, 0, {}, 1},
      {"show A, 400 ms: A", {show_step(kA), wait(400)}, true, 1, kA, 1},
      {"B at 200 ms, 599 ms: nothing",
       {show_step(kA), wait(200), show_step(kB, kOtherAnchor), wait(399)}, false, 0, {}, 2},
      {"B at 200 ms, 600 ms: B, A never presented",
       {show_step(kA), wait(200), show_step(kB, kOtherAnchor), wait(400)}, true, 1, kB, 2},
      {"A visible, show B: B at once", {show_step(kA), wait(400), show_step(kB, kOtherAnchor)}, true, 2, kB, 2},
      {"A visible, show B: no timer presents again",
       {show_step(kA), wait(400), show_step(kB, kOtherAnchor), wait(1000)}, true, 2, kB, 2},
      {"the same key again neither paints nor restarts the delay",
       {show_step(kA), wait(300), show_step(kA), wait(100), show_step(kA), wait(1000), show_step(kA)}, true, 1, kA,
       1},
      {"the key is the trimmed text", {show_step(kA), wait(400), show_step("  切换到中文输入\u3000\n")}, true, 1, kA, 1},
      {"spaces hide a visible tooltip", {show_step(kA), wait(400), show_step("   ")}, false, 1, {}, 1},
      {"Unicode white space hides a pending one",
       {show_step(kA), wait(100), show_step(" \u3000\t\n\u2003"), wait(1000)}, false, 0, {}, 1},
      {"hidden while pending: never shown", {show_step(kA), wait(200), hide(), wait(1000)}, false, 0, {}, 1},
      {"after hide the same key paints and waits again",
       {show_step(kA), wait(400), hide(), show_step(kA), wait(399)}, false, 1, {}, 2},
      {"... and shows 400 ms after its own request",
       {show_step(kA), wait(400), hide(), show_step(kA), wait(400)}, true, 2, kA, 2},
      {"a picture that cannot be painted hides", {show_step(kA), wait(400), show_step(kUnpaintable)}, false, 1, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case gives it a new window too, so frames counts from zero and no
    // visible tooltip is carried over that would skip the delay.
    TooltipState state;
    counted(state);
    paints_ = 0;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Kind::Show:
          show(state, step.text, step.anchor);
          break;
        case Step::Kind::Wait:
          advance(step.ms);
          break;
        case Step::Kind::Hide:
          tooltip_hide(state);
          break;
      }
    }
    // The window and the state's own flag are checked apart, so that neither can drift from the
    // other.
    EXPECT_EQ(visible(state), c.visible);
    EXPECT_EQ(state.visible, c.visible);
    EXPECT_EQ(frames_of(state), c.frames);
    EXPECT_EQ(paints_, c.paints);
    // A hidden tooltip keeps no text.
    EXPECT_EQ(state.text.has_value(), c.visible || state.pending.has_value());
    // An empty showing skips only the comparison of pixels; the visibility and the counts above
    // are checked for those cases as well.
    if (!c.showing.empty()) {
      EXPECT_EQ(shown_words(state), picture_of(c.showing));
    }
    EXPECT_EQ(log_.size(), 0U);
  }
}

TEST_F(TooltipTest, EveryPartOfTheKeyPaintsAgainAndColoursItDoesNotPaintWithDoNot) {
  struct Case {
    const char* name;
    // Each change gets references to copies of the arguments of the first show and alters one of
    // them, so a second paint can only come from that part.
    std::function<void(WindowHandle&, WindowRect&, std::uint32_t&, ToolWindowColors&, std::string&)> change;
    int paints;
  };
  const WindowHandle second_owner = windows_.make();
  // The owner and the anchor count although the picture does not depend on them: they decide where
  // the tooltip stands and whom it belongs to. The accent and the separator are not painted with,
  // so changing them leaves the request the same.
  const Case cases[] = {
      {"text", [](auto&, auto&, auto&, auto&, std::string& text) { text = kB; }, 2},
      {"owner", [&](WindowHandle& owner, auto&, auto&, auto&, auto&) { owner = second_owner; }, 2},
      {"anchor", [](auto&, WindowRect& anchor, auto&, auto&, auto&) { anchor.bottom += 1; }, 2},
      {"dpi", [](auto&, auto&, std::uint32_t& dpi, auto&, auto&) { dpi = 120; }, 2},
      {"surface", [](auto&, auto&, auto&, ToolWindowColors& c, auto&) { c.surface.g -= 0.1F; }, 2},
      {"border", [](auto&, auto&, auto&, ToolWindowColors& c, auto&) { c.border.a = 0.5F; }, 2},
      {"text colour", [](auto&, auto&, auto&, ToolWindowColors& c, auto&) { c.text.r += 0.2F; }, 2},
      {"accent", [](auto&, auto&, auto&, ToolWindowColors& c, auto&) { c.accent = c.text; }, 1},
      {"separator", [](auto&, auto&, auto&, ToolWindowColors& c, auto&) { c.separator = c.text; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TooltipState state;
    counted(state);
    paints_ = 0;
    tooltip_show(state, owner_, kAnchor, kA, palette(), 96);
    // The first tooltip has to be visible before the change. A second paint is then presented at
    // once, and the frame count below equals the paint count, 2 and 2 or 1 and 1. While still
    // pending it would have presented nothing.
    advance(400);
    WindowHandle owner = owner_;
    WindowRect anchor = kAnchor;
    std::uint32_t dpi = 96;
    ToolWindowColors colors = palette();
    std::string text(kA);
    c.change(owner, anchor, dpi, colors, text);
    tooltip_show(state, owner, anchor, text, colors, dpi);
    EXPECT_EQ(paints_, c.paints);
    EXPECT_EQ(frames_of(state), static_cast<std::uint64_t>(c.paints));
    if (c.paints == 2) {
      EXPECT_EQ(shown_words(state), picture_of(text, dpi, colors));
    }
  }
}

TEST_F(TooltipTest, TheWindowIsALayeredToolWindowOwnedByTheOwnerThatPointsAtItsState) {
  // The show already makes the window, though it stays hidden until the timer: the style checked
  // below is the bare popup without the visible bit. The window text is the trimmed text, without
  // the spaces and the tab.
  show("  提示\t");
  const WindowHandle window = state_.hwnd;
  ASSERT_NE(window.value, 0U);
  EXPECT_EQ(window_class_name(window), kTooltipClassName);
  EXPECT_EQ(static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle)),
            kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTransparent | kWsExTopmost);
  EXPECT_EQ(static_cast<std::uint32_t>(get_window_long(window, WindowLong::Style)), kWsPopup);
  EXPECT_EQ(get_window_long(window, WindowLong::HwndParent), static_cast<std::intptr_t>(owner_.value));
  // The window holds the address of the state, so a TooltipState must stay where it is for as long
  // as its window lives.
  EXPECT_EQ(get_window_long(window, WindowLong::UserData), reinterpret_cast<std::intptr_t>(&state_));
  EXPECT_EQ(window_text(window), "提示");

  // The next show keeps the window and gives it to its new owner, with the new text.
  const WindowHandle other_owner = windows_.make();
  tooltip_show(state_, other_owner, kAnchor, kB, palette(), 96);
  EXPECT_EQ(state_.hwnd, window);
  EXPECT_EQ(get_window_long(window, WindowLong::HwndParent), static_cast<std::intptr_t>(other_owner.value));
  EXPECT_EQ(window_text(window), kB);

  // Hiding keeps it for the next show.
  advance(400);
  tooltip_hide(state_);
  EXPECT_FALSE(state_.text);
  EXPECT_TRUE(is_window(window));
  EXPECT_FALSE(is_window_visible(window));
}

TEST_F(TooltipTest, ItShowsWithoutActivationAboveTheTopmostWindowsAndTheFocusStays) {
  ASSERT_EQ(get_active_window(), owner_);
  ASSERT_EQ(get_focus(), owner_);
  show(kA);
  const WindowHandle window = state_.hwnd;
  ASSERT_NE(window.value, 0U);
  std::vector<std::uint32_t> moves;
  // The subclass goes on after the show, which makes the window, and before the clock moves, so it
  // records the position changes of the moment the tooltip appears. It hands the message on, so
  // the tooltip's own handling is unchanged.
  ASSERT_TRUE(set_window_subclass(
      window,
      [&moves](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        // The WindowPos behind lParam is valid only during the message, so its flags are copied
        // out.
        if (m == kWmWindowPosChanged) moves.push_back(reinterpret_cast<const WindowPos*>(lp)->flags);
        return def_subclass_proc(w, m, wp, lp);
      },
      1, 0));
  // A topmost window that appears while the tooltip waits stands above it until the tooltip shows.
  const WindowHandle later = windows_.make(kWsExTopmost | kWsExNoActivate);
  ASSERT_EQ(top_level_windows().front(), later);

  advance(400);
  EXPECT_TRUE(is_window_visible(window));
  EXPECT_EQ(top_level_windows().front(), window);
  const auto shown = std::find_if(moves.begin(), moves.end(), [](std::uint32_t f) { return (f & kSwpShowWindow) != 0; });
  ASSERT_NE(shown, moves.end());
  EXPECT_NE(*shown & kSwpNoActivate, 0U) << "SW_SHOWNOACTIVATE";
  // A change without the no-z-order flag is one that restacks. It must carry the other three flags
  // too: raising the tooltip may not move it, resize it or activate it.
  const auto raised = std::find_if(moves.begin(), moves.end(), [](std::uint32_t f) { return (f & kSwpNoZOrder) == 0; });
  ASSERT_NE(raised, moves.end());
  EXPECT_EQ(*raised & (kSwpNoMove | kSwpNoSize | kSwpNoActivate), kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  for (const std::uint32_t flags : moves) EXPECT_NE(flags & kSwpNoActivate, 0U) << flags;
  EXPECT_EQ(get_active_window(), owner_);
  EXPECT_EQ(get_focus(), owner_);
  EXPECT_EQ(get_foreground_window(), owner_);
}

TEST_F(TooltipTest, TheWindowAnswersMouseActivationWithNoActivate) {
  show(kA);
  advance(400);
  EXPECT_EQ(send_message(state_.hwnd, kWmMouseActivate, owner_.value, 0), kMaNoActivate);
  // Its own answer, not one the style leads the default procedure to.
  const WindowHandle plain = windows_.make(0, false);
  // plain lacks the no-activate style, so the default procedure would let a click activate it.
  // Calling tooltip_wndproc on it directly shows that the answer comes from the procedure, and
  // that it needs no TooltipState behind the window.
  ASSERT_EQ(def_window_proc(plain, kWmMouseActivate, 0, 0), kMaActivate);
  EXPECT_EQ(tooltip_wndproc(plain, kWmMouseActivate, 0, 0), kMaNoActivate);
}

TEST_F(TooltipTest, PlacedBelowTheItemOrAboveItAtTheBottomCentredAndInsideTheWorkArea) {
  enum class Vertical { Below, Above, BottomOfWork };
  enum class Horizontal { Centred, LeftOfWork, RightOfWork };
  struct Case {
    const char* name;
    std::string_view monitors;
    WindowRect anchor;
    std::uint32_t dpi;
    std::int32_t gap;  // round(max(dpi, 48) / 96 × 6), worked out by hand
    Vertical vertical;
    Horizontal horizontal;
  };
  // One monitor: work area (0, 0)-(1920, 1040). Two: the second's is (1920, 0)-(4480, 1400).
  constexpr std::string_view kTwo = "1920x1080@96;2560x1440+1920+0@144";
  // Below is tried first. With the item's bottom at 1034, 1034 + 6 = 1040 leaves no room above the
  // work area's end, so the card goes above and ends at 1010 - 6 = 1004. The item from 5 to 1035
  // has no room on either side, since above it the card would end at -1; there the card's bottom
  // is set to 1040 and it covers part of the item.
  const Case cases[] = {
      {"below, centred", kOneMonitor, {400, 300, 440, 324}, 96, 6, Vertical::Below, Horizontal::Centred},
      {"at the work area's bottom: above, 6 DIPs from its top", kOneMonitor, {400, 1010, 440, 1034}, 96, 6,
       Vertical::Above, Horizontal::Centred},
      {"at the bottom of a 144 dpi monitor: 9 pixels above", kTwo, {3000, 1370, 3060, 1396}, 144, 9, Vertical::Above,
       Horizontal::Centred},
      {"at the right edge", kOneMonitor, {1900, 300, 1920, 324}, 96, 6, Vertical::Below, Horizontal::RightOfWork},
      {"at the left edge", kOneMonitor, {0, 300, 8, 324}, 96, 6, Vertical::Below, Horizontal::LeftOfWork},
      {"the right edge of the second monitor, its bottom", kTwo, {4470, 1380, 4480, 1398}, 144, 9, Vertical::Above,
       Horizontal::RightOfWork},
      {"120 dpi: 7.5 rounds to 8", kOneMonitor, {400, 300, 440, 324}, 120, 8, Vertical::Below, Horizontal::Centred},
      {"40 dpi counts as 48: 3", kOneMonitor, {400, 300, 440, 324}, 40, 3, Vertical::Below, Horizontal::Centred},
      {"an item as tall as the work area: kept at its bottom", kOneMonitor, {400, 5, 440, 1035}, 96, 6,
       Vertical::BottomOfWork, Horizontal::Centred},
      {"an odd-width item: centred on its middle", kOneMonitor, {401, 300, 446, 324}, 96, 6, Vertical::Below,
       Horizontal::Centred},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the state, so the tooltip's window is gone before the fixture's layout is
    // loaded again.
    const ScopedMonitors layout(c.monitors);
    // The expected work area is that of the monitor under the item's middle. For the item at 3000
    // to 3060 that is x = 3030, on the second monitor, whose work area ends at 1400.
    const WindowRect work =
        monitor_info(monitor_from_point({(c.anchor.left + c.anchor.right) / 2, (c.anchor.top + c.anchor.bottom) / 2}))
            ->work;
    TooltipState state;
    counted(state);
    show(state, kA, c.anchor, c.dpi);
    advance(400);
    const auto frame = window_frame(state.hwnd);
    ASSERT_TRUE(frame && frame->visible);
    const auto m = static_cast<std::int32_t>(tooltip_metrics(c.dpi).margin);
    // The window is larger than the card by the margin on all four sides, so the margin is taken
    // off before comparing. The placement rules hold for the card: at the left edge the card
    // starts at 0 and the window itself at minus the margin.
    const WindowRect card{frame->position.x + m, frame->position.y + m,
                          frame->position.x + static_cast<std::int32_t>(frame->image.width) - m,
                          frame->position.y + static_cast<std::int32_t>(frame->image.height) - m};
    switch (c.vertical) {
      case Vertical::Below:
        EXPECT_EQ(card.top, c.anchor.bottom + c.gap);
        break;
      case Vertical::Above:
        EXPECT_EQ(card.bottom, c.anchor.top - c.gap);
        break;
      case Vertical::BottomOfWork:
        EXPECT_EQ(card.bottom, work.bottom);
        break;
    }
    switch (c.horizontal) {
      case Horizontal::Centred: {
        // Divided as a double to keep the half: the item from 401 to 446 has its middle at 423.5,
        // which integer division would cut to 423 before the card's half width is taken off.
        const double centre = (c.anchor.left + c.anchor.right) / 2.0;
        EXPECT_EQ(card.left, static_cast<std::int32_t>(std::round(centre - card.width() / 2.0)));
        break;
      }
      case Horizontal::LeftOfWork:
        EXPECT_EQ(card.left, work.left);
        break;
      case Horizontal::RightOfWork:
        EXPECT_EQ(card.right, work.right);
        break;
    }
    // Holds for all the cases, the clamped ones included, and again for the card without its
    // margin.
    EXPECT_GE(card.top, work.top);
    EXPECT_LE(card.bottom, work.bottom);
    EXPECT_GE(card.left, work.left);
    EXPECT_LE(card.right, work.right);
  }
}

TEST_F(TooltipTest, AFailedPresentIsLoggedAndThePreviousPictureStays) {
  show(kA);
  advance(400);
  ASSERT_TRUE(visible(state_));
  const auto before = window_frame(state_.hwnd);
  // Scripted only once A is visible. The next show then presents directly, so the failure falls on
  // B's picture. The log line carries the error as an HRESULT, here 8 as 0x80070008.
  script_call_failure(FailingCall::UpdateLayeredWindow, kErrorNotEnoughMemory);
  show(kB, kOtherAnchor);
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"提示气泡提交失败 0x80070008"});
  const auto after = window_frame(state_.hwnd);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->image, before->image);
  EXPECT_EQ(after->position, before->position);
  // Still 1: a present that failed is not counted as a frame, and A stays visible at its old
  // place.
  EXPECT_EQ(after->frames, 1U);
  EXPECT_TRUE(after->visible);
}

TEST_F(TooltipTest, APresentThatFailsWhenTheTimerFiresIsLoggedLeavesItHiddenAndTheNextShowTriesAgain) {
  // The failure is scripted with no error code, so the logged value is the general failure
  // 0x80004005. It is set before the show but is first met at 400 ms, since a pending tooltip
  // presents nothing earlier.
  script_call_failure(FailingCall::UpdateLayeredWindow, 0);
  show(kA);
  advance(400);
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"提示气泡提交失败 0x80004005"});
  EXPECT_FALSE(visible(state_));
  EXPECT_EQ(frames_of(state_), 0U);
  // The same key as before, yet it paints again: a failed present must not leave the key behind,
  // or this show would count as a repeat and do nothing. The scripted failure is used up by now,
  // so the second try succeeds.
  show(kA);
  EXPECT_EQ(paints_, 2);
  advance(400);
  EXPECT_TRUE(visible(state_));
  EXPECT_EQ(shown_words(state_), picture_of(kA));
}

TEST_F(TooltipTest, AWindowThatCannotBeMadeIsLoggedAndTheNextShowMakesIt) {
  script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory);
  show(kA);
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"提示气泡窗口创建失败 0x80070008"});
  EXPECT_EQ(state_.hwnd.value, 0U);
  // The window is made before the picture is painted, so a failure there costs no paint. No text
  // is kept either, which lets the same request below start afresh.
  EXPECT_EQ(paints_, 0);
  EXPECT_FALSE(state_.text);
  // Passes more than the delay to show that the failed request left no timer that logs or shows
  // something later.
  advance(1000);

  show(kA);
  ASSERT_NE(state_.hwnd.value, 0U);
  EXPECT_EQ(paints_, 1);
  advance(400);
  EXPECT_TRUE(visible(state_));
  EXPECT_EQ(log_.lines(LogLevel::Warn).size(), 1U);
}

TEST_F(TooltipTest, AWindowGoneWithItsOwnerIsMadeAgain) {
  Windows others;
  const WindowHandle short_lived = others.make();
  tooltip_show(state_, short_lived, kAnchor, kA, palette(), 96);
  advance(400);
  const WindowHandle first = state_.hwnd;
  ASSERT_TRUE(is_window_visible(first));
  // Destroying an owner destroys the windows it owns, so the tooltip's window disappears without
  // the tooltip having asked for it. The next show has to notice that and make another, which
  // waits its own 400 ms.
  ASSERT_TRUE(destroy_window(short_lived));
  ASSERT_FALSE(is_window(first));
  show(kB);
  ASSERT_NE(state_.hwnd, first);
  EXPECT_TRUE(is_window(state_.hwnd));
  advance(400);
  EXPECT_TRUE(visible(state_));
}

TEST_F(TooltipTest, TheStateTakesItsWindowWithIt) {
  WindowHandle window;
  {
    TooltipState state;
    counted(state);
    show(state, kA);
    window = state.hwnd;
    ASSERT_TRUE(is_window(window));
  }
  EXPECT_FALSE(is_window(window));
  // The state was destroyed with its request still pending. Passing the delay now checks that
  // nothing reaches for the state that is gone.
  advance(1000);
}

std::atomic<int> generated_stores_made{0};

// The stores a thread's popups make, over the generated fonts.
PopupFontStore generated_popup_store() {
  // Folders and log are static because the stores made over them live as long as their threads,
  // beyond this call. The fonts are installed once, through the initializer of filled, however
  // often a store is asked for.
  static testdata::FontFolders folders;
  static const bool filled = (testdata::install_every_generated_font(folders), true);
  (void)filled;
  static NullLogSink log;
  ++generated_stores_made;
  return PopupFontStore(new FontStore(folders.store(log)), [](FontStore* store) { delete store; });
}

// The stores a thread's popups make, over a fresh machine's fonts.
PopupFontStore machine_popup_store() {
  static NullLogSink log;
  return PopupFontStore(new FontStore(testdata::build_installation_fonts_dir(), std::nullopt, log),
                        [](FontStore* store) { delete store; });
}

// The body on a thread of its own, whose popups' font store the factory makes.
void on_fresh_thread(PopupFontStoreFactory factory, const std::function<void()>& body) {
  // The factory is set before the thread starts and put back only after the join, so it is in
  // force for the thread's whole life. A new thread is needed because one that already has its
  // store would not ask the factory again.
  const PopupFontStoreFactory previous = set_popup_font_store_factory(factory);
  std::thread(body).join();
  (void)set_popup_font_store_factory(previous);
}

TEST_F(TooltipTest, ByDefaultItPaintsWithTheThreadsPopupFontStore) {
  generated_stores_made = 0;
  on_fresh_thread(&generated_popup_store, [this] {
    // Windows belong to the thread that makes them, so owner and tooltip are made, served and
    // destroyed inside the body. The state gets no painter here, which is what selects the default
    // one.
    Windows windows;
    // Hidden: activating it would wait for the test thread's window, which waits for this thread.
    const WindowHandle owner = windows.make(0, false);
    TooltipState state;
    tooltip_show(state, owner, kAnchor, kA, palette(), 96);
    advance(400);
    EXPECT_TRUE(visible(state));
    // The same picture as paint_tooltip with the same fonts.
    EXPECT_EQ(shown_words(state), picture_of(kA));
    EXPECT_EQ(generated_stores_made, 1);
  });
}

std::filesystem::path pictures_folder() { return std::filesystem::path(TAVN_PICTURES_DIR) / "tooltip"; }

// Written to be looked at: <build>/pictures/tooltip/tooltip-<script>-<dpi>-<light|dark>.png.
TEST_F(TooltipTest, PicturesOfEveryScriptOnAFreshMachinesFonts) {
  struct Script {
    const char* name;
    std::string_view text;
  };
  const Script scripts[] = {
      {"zh", "切换到英文输入（Shift），再按一次回到中文。候选词可以用数字键选择。"},
      // Two lines, so the right alignment of a right-to-left text shows.
      {"ug", "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5 \u062A\u06D5\u0631\u062C\u0649\u0645\u06D5 "
             "\u0646\u06D5\u062A\u0649\u062C\u0649\u0633\u0649 \u0628\u06C7 \u064A\u06D5\u0631\u062F\u06D5 "
             "\u0643\u06C6\u0631\u06C8\u0646\u0649\u062F\u06C7\u060C \u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5 "
             "\u062A\u06D5\u0631\u062C\u0649\u0645\u06D5"},
      {"bo", "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42\u0F0B\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F0B\u0F54\u0F0B"
             "\u0F61\u0F72\u0F53\u0F0D"},
      {"mn", "\u182E\u1823\u1829\u182D\u1823\u182F \u182A\u1822\u1834\u1822\u182D \u182C\u1821\u182F\u1821"},
  };
  const std::filesystem::path folder = pictures_folder();
  std::filesystem::create_directories(folder);
  on_fresh_thread(&machine_popup_store, [&] {
    Windows windows;
    const WindowHandle owner = windows.make(0, false);
    for (const std::uint32_t dpi : {96U, 144U}) {
      for (const bool dark : {false, true}) {
        for (const Script& script : scripts) {
          const std::string name =
              std::string("tooltip-") + script.name + "-" + std::to_string(dpi) + (dark ? "-dark" : "-light");
          SCOPED_TRACE(name);
          TooltipState state;
          tooltip_show(state, owner, kAnchor, script.text, palette(dark), dpi);
          advance(400);
          // A failed ASSERT returns from the body only, which ends the remaining pictures; the
          // test itself goes on after the join.
          ASSERT_TRUE(visible(state));
          const auto frame = window_frame(state.hwnd);
          ASSERT_TRUE(frame);
          // Ink in the text column: pixels of another colour than the card's surface.
          const TooltipMetrics m = tooltip_metrics(dpi);
          const WindowImage& image = frame->image;
          const auto inset_x = static_cast<std::uint32_t>(m.margin + m.pad_x);
          const auto inset_y = static_cast<std::uint32_t>(m.margin + m.pad_y);
          // The surface colour is sampled two pixels left of the text column, on the column's
          // first row, so it follows the palette and no colour has to be written down for light or
          // dark.
          const std::uint32_t surface = image.words[std::size_t{inset_y} * image.width + inset_x - 2];
          int inked = 0;
          // The same inset is kept at the far edges. It is added to y and x and not subtracted
          // from the size, because the values are unsigned and an image smaller than the inset
          // would wrap around.
          for (std::uint32_t y = inset_y; y + inset_y < image.height; ++y) {
            for (std::uint32_t x = inset_x; x + inset_x < image.width; ++x) {
              inked += image.words[std::size_t{y} * image.width + x] != surface ? 1 : 0;
            }
          }
          // A low bar that only tells drawn text from an empty card; whether the shaping is right
          // is left to whoever looks at the picture.
          EXPECT_GT(inked, 40) << name;
          ASSERT_TRUE(write_window_frame_png(state.hwnd, (folder / (name + ".png")).string()));
        }
      }
    }
  });
  EXPECT_EQ(log_.size(), 0U);
}

}  // namespace
}  // namespace tavn
