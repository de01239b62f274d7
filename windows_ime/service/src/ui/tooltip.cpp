// SPDX-License-Identifier: Apache-2.0
#include "ui/tooltip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "gfx/font_store.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "ui/layered_present.h"
#include "ui/show_no_activate.h"
#include "ui/ui_log.h"
#include "ui/work_area.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// Shows a hint window after a delay, moves it from item to item and hides it. tooltip_show
// compares the request with the stored one, paints and places the card, then either presents it at
// once or leaves it pending and starts the timer, whose message reaches show_pending through
// tooltip_wndproc. Both paths share one TooltipState, which the window finds through its user
// data. tooltip_hide empties the pending picture as well as stopping the timer, so a timer message
// already queued finds nothing to show.
constexpr std::string_view kCreateFailed = "提示气泡窗口创建失败";
constexpr std::string_view kPresentFailed = "提示气泡提交失败";

// Passes the mouse through and never activates: the user keeps typing where he was.
constexpr std::uint32_t kTooltipExStyle =
    kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTransparent | kWsExTopmost;

std::uint32_t packed(const Color& c) {
  return pack_pixel(Rgba8{color_byte(c.r), color_byte(c.g), color_byte(c.b), color_byte(c.a)});
}

void warn(std::string_view what, HResult error) {
  std::string line(what);
  line += ' ';
  line += hresult_text(error);
  ui_log().write(LogLevel::Warn, line);
}

// Null before ensure_window has stored the pointer and after the destructor has cleared it, so the
// result has to be checked.
TooltipState* state_of(WindowHandle window) {
  return reinterpret_cast<TooltipState*>(get_window_long(window, WindowLong::UserData));
}

bool same_key(const TooltipState& state, std::string_view text, WindowHandle owner, WindowRect anchor,
              std::uint32_t dpi, const TooltipColours& colours) {
  // The text is tested first because hiding resets only that part of the key: the old owner,
  // anchor and colours may still be there, but a hidden tooltip never matches.
  return state.text && *state.text == text && state.owner == owner && state.anchor == anchor && state.dpi == dpi &&
         state.colours == colours;
}

// The window of the state: the one it has, owned by the new owner, or a new one.
bool ensure_window(TooltipState& state, WindowHandle owner) {
  // A nonzero handle is not enough, because the system destroys an owned window along with its
  // owner. For a popup, setting HwndParent changes the owner, so one window can serve several in
  // turn.
  if (state.hwnd.value != 0 && is_window(state.hwnd)) {
    (void)set_window_long(state.hwnd, WindowLong::HwndParent, static_cast<std::intptr_t>(owner.value));
    return true;
  }
  state.hwnd = {};
  // A flag left over from the lost window would send tooltip_show down its no-delay path with a
  // window that has never been shown.
  state.visible = false;
  // Registered once for the process; a second registration of the name is refused and harmless.
  (void)register_class(WindowClass{std::string(kTooltipClassName), tooltip_wndproc, 0});
  CreateWindowParams params;
  params.ex_style = kTooltipExStyle;
  params.class_name = std::string(kTooltipClassName);
  params.style = kWsPopup;
  params.width = 1;
  params.height = 1;
  params.parent = owner;
  // Cleared first, so that the code logged below is not left over from an earlier call.
  set_last_error(0);
  const auto made = create_window_ex(params);
  if (!made) {
    warn(kCreateFailed, hresult_from_win32(get_last_error()));
    return false;
  }
  state.hwnd = *made;
  (void)set_window_long(state.hwnd, WindowLong::UserData, reinterpret_cast<std::intptr_t>(&state));
  return true;
}

// Where the picture's top-left corner goes: the card below the anchor, or above it at the work
// area's bottom, centred across it, kept inside the work area.
WindowPoint tooltip_position(WindowRect anchor, const TooltipPaint& paint, std::uint32_t dpi) {
  // Only chooses the work area; the card itself is aligned from the anchor's edges further down.
  const WindowPoint centre{anchor.left + (anchor.right - anchor.left) / 2, anchor.top + (anchor.bottom - anchor.top) / 2};
  const WindowRect work = work_area_near(centre);
  const double m = paint.margin;
  // The picture has a margin around the card on each side. Placement works with the card alone,
  // and the margin is taken off the final corner, so it may reach past the work area while the
  // card does not.
  const double card_width = static_cast<double>(paint.pixmap.width()) - 2.0 * m;
  const double card_height = static_cast<double>(paint.pixmap.height()) - 2.0 * m;
  // Low values count as 48, which keeps the gap at 3 pixels or more; 96 DPI gives 6 and 144 gives
  // 9.
  const double d = dpi < 49 ? 48.0 : static_cast<double>(dpi);
  const double gap = std::round(d / 96.0 * 6.0);

  double y = anchor.bottom + gap;
  // With an anchor from 1000 to 1030, a gap of 6, a card 30 high and a work area ending at 1040,
  // below would end at 1066, so the card goes above, at 964.
  if (y + card_height > work.bottom) {
    const double above = anchor.top - gap - card_height;
    if (above >= work.top) {
      y = above;
    } else {
      // Neither side has room, so the card may cover the anchor. The top limit is applied last: a
      // card taller than the work area keeps its top visible and loses its bottom.
      y = std::max(std::min(y, work.bottom - card_height), static_cast<double>(work.top));
    }
  }
  double x = (static_cast<double>(anchor.left) + anchor.right) / 2.0 - card_width / 2.0;
  x = std::max(std::min(x, work.right - card_width), static_cast<double>(work.left));
  return WindowPoint{static_cast<std::int32_t>(std::round(x) - m), static_cast<std::int32_t>(std::round(y) - m)};
}

// The timer's end: the pending picture goes on screen, shown without taking activation.
void show_pending(WindowHandle window) {
  (void)kill_timer(window, kTooltipTimerId);
  TooltipState* state = state_of(window);
  // The timer was stopped before this return because a system timer repeats until it is killed.
  if (state == nullptr || !state->pending) return;
  // Taken out of the state before presenting, so a failed attempt leaves nothing pending. As the
  // tooltip is not visible either, the next tooltip_show for the same item starts afresh.
  const Pixmap picture = std::move(*state->pending);
  state->pending.reset();
  if (const HResult result = present_layered(window, picture, state->pending_x, state->pending_y, 255);
      result != kSOk) {
    warn(kPresentFailed, result);
    return;
  }
  show_no_activate(window, state->visible);
}

}  // namespace

TooltipColours tooltip_colours(const ToolWindowColors& palette) {
  return TooltipColours{packed(palette.surface), packed(palette.border), packed(palette.text)};
}

std::optional<TooltipPaint> paint_tooltip_with_popup_fonts(std::string_view text, const ToolWindowColors& palette,
                                                           std::uint32_t dpi) {
  return paint_tooltip(text, palette, dpi, thread_popup_font_store());
}

TooltipState::~TooltipState() {
  // The user data is cleared before the window is destroyed, since destruction sends messages to
  // tooltip_wndproc while this state is going away.
  if (hwnd.value == 0 || !is_window(hwnd)) return;
  (void)set_window_long(hwnd, WindowLong::UserData, 0);
  (void)destroy_window(hwnd);
}

void tooltip_show(TooltipState& state, WindowHandle owner, WindowRect anchor, std::string_view text,
                  const ToolWindowColors& palette, std::uint32_t dpi) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    tooltip_hide(state);
    return;
  }
  const TooltipColours colours = tooltip_colours(palette);
  // The mouse moves over one item call after call: that costs this comparison only.
  if ((state.visible || state.pending) && same_key(state, trimmed, owner, anchor, dpi, colours)) return;

  if (!ensure_window(state, owner)) return;
  // An empty painter is handled like one that could not draw: the tooltip is hidden, and the
  // previous item's text does not linger.
  std::optional<TooltipPaint> paint = state.painter ? state.painter(trimmed, palette, dpi) : std::nullopt;
  if (!paint) {
    tooltip_hide(state);
    return;
  }
  const WindowPoint at = tooltip_position(anchor, *paint, dpi);
  // Screen readers read the window's text.
  std::string title(trimmed);
  (void)send_message(state.hwnd, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));

  // Moved only now, after the window has received its text from the same string. A copy was needed
  // because the trimmed view need not end in a null character.
  state.text = std::move(title);
  state.owner = owner;
  state.anchor = anchor;
  state.dpi = dpi;
  state.colours = colours;
  if (state.visible) {
    // Moving from one item to the next while a tooltip shows: no second delay.
    state.pending.reset();
    if (const HResult result = present_layered(state.hwnd, paint->pixmap, at.x, at.y, 255); result != kSOk) {
      warn(kPresentFailed, result);
    }
    return;
  }
  // Replaces any picture still waiting. Setting a timer with the same id restarts it, so moving
  // quickly across items keeps postponing the tooltip until the pointer rests for kTooltipDelayMs.
  state.pending = std::move(paint->pixmap);
  state.pending_x = at.x;
  state.pending_y = at.y;
  (void)set_timer(state.hwnd, kTooltipTimerId, kTooltipDelayMs);
}

void tooltip_hide(TooltipState& state) {
  state.text.reset();
  state.pending.reset();
  // Text and picture are already dropped at this point; without a window there is no timer to stop
  // and nothing to hide.
  if (state.hwnd.value == 0) return;
  (void)kill_timer(state.hwnd, kTooltipTimerId);
  if (state.visible) {
    (void)show_window(state.hwnd, kSwHide);
    state.visible = false;
  }
}

std::intptr_t tooltip_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case kWmMouseActivate:
      return kMaNoActivate;
    case kWmTimer:
      if (wparam == kTooltipTimerId) {
        show_pending(window);
        return 0;
      }
      break;
    default:
      break;
  }
  return def_window_proc(window, message, wparam, lparam);
}

}  // namespace tavn
