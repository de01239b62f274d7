// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/window_system/shell.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "store/settings_store.h"
#include "ui/current_session.h"
#include "ui/dpi.h"
#include "ui/layered_present.h"
#include "ui/show_no_activate.h"
#include "ui/status_bar_fade.h"
#include "ui/status_bar_keyboard.h"
#include "ui/status_bar_navigation.h"
#include "ui/status_bar_pointer.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

// The first skin's palette stands behind the bar whatever skin the candidates wear.
constexpr Skin kStatusBarSkin = Skin{};

// The store wins when there is one. Without it state.ui must be set, because it is dereferenced.
std::shared_ptr<const Settings> read_settings(const StatusBarState& state) {
  if (state.store) return current_settings(*state.store);
  return ui_settings_snapshot(*state.ui);
}

// Acts only on a change of period. Setting a running timer again restarts its count, so updates
// arriving faster than the period would otherwise keep it from firing.
void set_bar_timer(StatusBarState& state, std::optional<std::uint32_t> period) {
  if (period == state.timer_period) return;
  state.timer_period = period;
  if (period) {
    (void)set_timer(state.hwnd, kStatusBarTimer, *period);
  } else {
    (void)kill_timer(state.hwnd, kStatusBarTimer);
  }
}

// May be called on every update of a hidden bar: the window calls depend on visible and the rest
// only resets fields. The position, the edge and placed are kept, so the bar comes back where it
// was.
void hide_bar(StatusBarState& state) {
  // Posted rather than sent, so the message is handled after the resets below. It has to come
  // before visible is cleared, which it tests.
  if (state.visible && state.dragging) (void)post_message(state.hwnd, kWmCancelMode, 0, 0);
  if (state.visible) (void)show_window(state.hwnd, kSwHide);
  state.visible = false;
  cancel_leave_tracking(state);
  tooltip_hide(state.tooltip);
  state.tooltip_item = state.hover_item = state.pressed_item = kNoStatusItem;
  remove_nav_hooks(state);
  state.focus_item = kNoStatusItem;
  mark_status_bar_elements_hidden(*state.provider);
  state.force_repaint = true;
  state.linger_deadline.reset();
  state.expanded_target = false;
  state.anim_value = 0.0F;
  state.anim_running = false;
  state.hovered = false;
  state.keyboard_nav = false;
  set_bar_timer(state, std::nullopt);
}

bool inside_some_area(StatusBarPoint point) {
  return std::ranges::any_of(monitor_work_areas(), [&](const StatusBarArea& area) {
    // The right and bottom edges are exclusive: an area from 0 to 1920 holds x = 1919 but not
    // 1920, so a point on the border of two adjoining monitors belongs to one of them.
    return point.x >= area.left && point.x < area.right() && point.y >= area.top && point.y < area.bottom();
  });
}

std::optional<StatusBarPoint> stored_origin(const Settings& settings) {
  if (!settings.status_bar_origin) return std::nullopt;
  return StatusBarPoint{static_cast<float>(settings.status_bar_origin->x),
                        static_cast<float>(settings.status_bar_origin->y)};
}

WindowPoint cursor_or_origin() { return get_cursor_pos().value_or(WindowPoint{}); }

// The point whose monitor gives the bar its DPI.
WindowPoint dpi_reference(const StatusBarState& state, const Settings& settings) {
  // What is on screen counts first, then the position the bar already has, then the stored one,
  // then the cursor.
  if (state.visible) return {state.x, state.y};
  if (state.placed) return {static_cast<std::int32_t>(state.pos_x), static_cast<std::int32_t>(state.pos_y)};
  // A stored origin may lie on a monitor that is no longer connected. It is then in no work area,
  // and the cursor decides instead.
  if (const auto origin = stored_origin(settings); origin && inside_some_area(*origin)) {
    return {static_cast<std::int32_t>(origin->x), static_cast<std::int32_t>(origin->y)};
  }
  return cursor_or_origin();
}

// Compares the cursor with the rectangle last presented. Only the step from hovered to not hovered
// drops the press, the tooltip and the hovered item; while the pointer stays inside or outside,
// just the flag is written.
void check_hover(StatusBarState& state) {
  if (!state.visible) return;
  const std::optional<WindowPoint> cursor = get_cursor_pos();
  const bool was = state.hovered;
  state.hovered = cursor && status_bar_rect(state).contains(*cursor);
  if (!was || state.hovered) return;
  cancel_leave_tracking(state);
  state.pressed_item = kNoStatusItem;
  tooltip_hide(state.tooltip);
  state.tooltip_item = state.hover_item = kNoStatusItem;
}

// Must run before step_animation, which reads the target and the deadline stored here.
void follow_expansion(StatusBarState& state, bool active, std::uint64_t now) {
  const ExpansionTarget next = expansion_target(active, state.expanded_target, state.linger_deadline, now);
  if (next.expanded_target != state.expanded_target) {
    if (state.visible && client_area_animation()) {
      state.anim_start = now;
      // Starting from the current value lets the bar turn round midway without a jump: reversed at
      // 0.4 while widening, it runs from 0.4 back to 0.
      state.anim_from = state.anim_value;
      state.anim_running = true;
    } else {
      // A hidden bar, or a system with animations switched off, takes the end value at once.
      state.anim_value = next.target;
      state.anim_running = false;
    }
    // The items on the bar differ between the two widths, so a press or hover from before the
    // change no longer counts.
    state.pressed_item = kNoStatusItem;
    tooltip_hide(state.tooltip);
    state.hover_item = kNoStatusItem;
  }
  state.expanded_target = next.expanded_target;
  state.linger_deadline = next.linger_deadline;
}

void step_animation(StatusBarState& state, std::uint64_t now) {
  if (state.anim_running) {
    // Both times are unsigned, so a start later than now would wrap to a huge elapsed time; it
    // counts as 0 instead.
    const std::uint64_t elapsed = now >= state.anim_start ? now - state.anim_start : 0;
    const float target = state.expanded_target ? 1.0F : 0.0F;
    state.anim_value = eased_anim_value(state.anim_from, target, elapsed);
    if (animation_done(elapsed)) {
      // The exact end value matters: paint_and_present takes the plain frames only at 0 and at 1
      // or more, and would go on blending at 0.999.
      state.anim_value = target;
      state.anim_running = false;
    }
  }
  // Done even when nothing animates, since a pending linger deadline also enters into the period.
  set_bar_timer(state, status_bar_timer_period(state.anim_running, state.linger_deadline.has_value()));
}

// Two inputs are not copied: anchored_right goes to the painter as its own argument, and app_theme
// is already worked into the colors.
StatusBarInput painter_input(const StatusBarFrameInputs& inputs) {
  StatusBarInput input;
  input.strings = ui_string_tables(inputs.ui_language);
  input.dpi = inputs.dpi;
  input.colors = inputs.colors;
  input.dark = inputs.dark;
  input.backdrop = inputs.backdrop;
  input.hover_kind = inputs.highlighted;
  input.pressed_kind = inputs.pressed;
  input.language = static_cast<std::uint8_t>(inputs.language);
  input.voice = inputs.voice;
  input.show_emoji = inputs.show_emoji;
  input.latin_mode = inputs.latin_mode;
  input.chinese_punct = inputs.chinese_punct;
  return input;
}

// The cached frame of these inputs, painted when the cache holds another; null when the painter
// fails.
const StatusBarPaint* frame_of(StatusBarState& state, const StatusBarFrameInputs& inputs, bool collapsed) {
  StatusBarFrameCache& cache = state.painter_cache;
  // Both frames belong to one set of inputs, so any difference drops both. Pointers returned
  // earlier are then invalid.
  if (cache.inputs != inputs) {
    cache.inputs = inputs;
    cache.collapsed.reset();
    cache.expanded.reset();
  }
  std::optional<StatusBarPaint>& slot = collapsed ? cache.collapsed : cache.expanded;
  // A slot left empty by a failed paint is tried again at the next call.
  if (!slot && state.fonts != nullptr) {
    slot = paint_status_bar(painter_input(inputs), *state.fonts, collapsed, inputs.anchored_right);
    ++cache.frames_painted;
  }
  return slot ? &*slot : nullptr;
}

// A stored position snaps as a drop does. The default corner keeps its 16-pixel margin: snapping
// it (16 is within the distance) would put the bar flush against the right edge.
void place_first_time(StatusBarState& state, const Settings& settings) {
  // Runs once per state. Later changes of the stored origin do not move a bar that is already
  // placed.
  if (state.placed) return;
  const float w = state.collapsed_width;
  const float h = state.collapsed_height;
  const std::vector<StatusBarArea> areas = monitor_work_areas();
  const std::optional<StatusBarPoint> origin = stored_origin(settings);
  const StatusBarPoint first = initial_status_bar_position(w, h, origin, areas, cursor_or_origin());
  SnappedPosition placed{first, BarEdge::None};
  // Only an origin that still falls on a work area is snapped; a fallback position keeps
  // BarEdge::None.
  if (origin && area_of_stored_origin(*origin, w, h, areas)) {
    const StatusBarArea area =
        work_area_near_point(WindowPoint{static_cast<std::int32_t>(first.x), static_cast<std::int32_t>(first.y)});
    placed = snap_to_work_area_edge(first, w, h, area, snap_distance(state.dpi));
  }
  state.pos_x = placed.at.x;
  state.pos_y = placed.at.y;
  state.edge = placed.edge;
  state.placed = true;
}

std::optional<StatusBarHandleRect> handle_of(const StatusBarPaint& frame) {
  // An empty or inverted rectangle means the frame has no handle. Otherwise edges become a size:
  // left 4 and right 12 give a width of 8.
  if (!(frame.handle_right > frame.handle_left && frame.handle_bottom > frame.handle_top)) return std::nullopt;
  return StatusBarHandleRect{frame.handle_left, frame.handle_top, frame.handle_right - frame.handle_left,
                             frame.handle_bottom - frame.handle_top};
}

// Called only after a successful present, so the recorded position, size and items match the
// screen. The rectangle fields are set first because status_bar_rect reads them further down.
void take_presented(StatusBarState& state, const StatusBarPaint& frame, std::int32_t x, std::int32_t y,
                    const Settings& settings, StatusBarVoice voice, const StatusBarPainted& painted) {
  state.x = x;
  state.y = y;
  state.items = frame.items;
  state.drag_handle = handle_of(frame);
  state.width = frame.width;
  state.height = frame.height;
  update_status_bar_elements(state.provider, state.hwnd, state.items, x, y, frame.width, frame.height,
                             ui_string_tables(settings.ui_language), settings.shortcuts, voice, state.focus_item);
  if (state.hover_item != kNoStatusItem) refresh_status_bar_tooltip(state);
  if (state.nav_hooks_installed) set_nav_hook_rect(status_bar_rect(state));
  state.last_painted = painted;
  state.force_repaint = false;
  // Comes last so that the window appears with its picture already in place. state.visible is the
  // record show_no_activate tests and sets.
  show_no_activate(state.hwnd, state.visible);
}

// Done also covers failures, where another pass would not help. AnchorChanged asks the caller to
// run again with the new side.
enum class PaintOutcome : std::uint8_t { Done, AnchorChanged };

PaintOutcome paint_and_present(StatusBarState& state, const Settings& settings, StatusBarFrameInputs inputs) {
  // The animation value is part of the comparison, so each step of the widening is painted
  // although the other inputs stay equal.
  const StatusBarPainted painted{inputs, state.anim_value};
  if (state.visible && !state.force_repaint && state.last_painted == painted) return PaintOutcome::Done;

  // The order is fixed by what each step needs: the collapsed size places the bar, the position
  // gives the work area, and the area with the expanded width decides the anchored side.
  const StatusBarPaint* collapsed = frame_of(state, inputs, true);
  if (collapsed == nullptr) return PaintOutcome::Done;
  state.collapsed_width = static_cast<float>(collapsed->width);
  state.collapsed_height = static_cast<float>(collapsed->height);
  place_first_time(state, settings);
  const StatusBarArea area = work_area_near_point(
      WindowPoint{static_cast<std::int32_t>(state.pos_x), static_cast<std::int32_t>(state.pos_y)});
  // The inputs are the same as for the collapsed frame, so the cache is not reset and the pointer
  // collapsed stays valid.
  const StatusBarPaint* expanded = frame_of(state, inputs, false);
  if (expanded == nullptr) return PaintOutcome::Done;

  const bool anchored = next_anchored_right(state.anchored_right, state.edge, state.pos_x, state.collapsed_width,
                                            static_cast<float>(expanded->width), area);
  if (anchored != state.anchored_right) {
    state.anchored_right = anchored;
    // The frames above were laid out for the other side, so none is presented. The flag stays set
    // until a present succeeds; should both passes end here, the next update still paints.
    state.force_repaint = true;
    return PaintOutcome::AnchorChanged;
  }

  // Declared outside the branches because frame may point at it until the picture has been
  // presented.
  std::optional<StatusBarPaint> blended;
  const StatusBarPaint* frame = collapsed;
  if (state.anim_value >= 1.0F) {
    frame = expanded;
  } else if (state.anim_value > 0.0F) {
    blended = cross_fade_status_bar(*collapsed, *expanded, state.anim_value, state.anchored_right, inputs.dpi);
    if (!blended) return PaintOutcome::Done;
    frame = &*blended;
  }

  // pos_x and pos_y stay those of the collapsed bar. The widened frame's place is derived from
  // them each time and kept in x and y, so widening does not shift the position.
  const StatusBarPoint at = place_status_bar_frame({state.pos_x, state.pos_y}, state.collapsed_width,
                                                   static_cast<float>(frame->width),
                                                   static_cast<float>(frame->height), area, state.edge,
                                                   state.anchored_right);
  // Rounds to the nearest pixel, also left of the primary monitor where coordinates are negative:
  // -100.6 becomes -101, while a plain cast would give -100.
  const auto x = static_cast<std::int32_t>(std::lround(at.x));
  const auto y = static_cast<std::int32_t>(std::lround(at.y));
  // On failure last_painted and force_repaint keep their values, so the next update tries again.
  if (const HResult failure = present_layered(state.hwnd, frame->picture, x, y, 255); failure != 0) {
    report_error(ui_log(), std::string(kStatusBarPresentFailedError) + " " + hresult_text(failure));
    return PaintOutcome::Done;
  }
  take_presented(state, *frame, x, y, settings, inputs.voice, painted);
  return PaintOutcome::Done;
}

}  // namespace

std::unique_ptr<StatusBarState> new_status_bar_state(WindowHandle bar, std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> store, FontStore* fonts) {
  auto state = std::make_unique<StatusBarState>();
  state->hwnd = bar;
  state->ui = std::move(ui);
  state->store = std::move(store);
  state->fonts = fonts;
  // Looks into the state, so store and ui have to be moved in before this.
  state->settings = read_settings(*state);
  const bool dark = resolve_dark_mode(state->settings->theme);
  state->tool_colors = tool_window_palette(resolve_skin_palette(kStatusBarSkin, dark), state->settings->app_theme);
  state->palette = status_bar_colors(state->tool_colors);
  state->dark = dark;
  return state;
}

// Uses the frame last presented, so during a widening this is the widened rectangle and not the
// collapsed one at pos_x and pos_y.
WindowRect status_bar_rect(const StatusBarState& state) {
  return {state.x, state.y, state.x + static_cast<std::int32_t>(state.width),
          state.y + static_cast<std::int32_t>(state.height)};
}

void status_bar_update(StatusBarState& state) {
  state.settings = read_settings(state);
  const Settings& settings = *state.settings;
  const std::optional<StatusBarSessionState> session =
      settings.status_bar && state.ui ? status_bar_session_state(*state.ui) : std::nullopt;
  // No session also stands for a bar switched off in the settings or a state without a UI handle.
  // This comes before the drag test, so a bar that has to go is hidden even in mid-drag.
  if (!session) {
    hide_bar(state);
    return;
  }
  if (state.dragging) return;

  state.dark = resolve_dark_mode(settings.theme);
  state.tool_colors = tool_window_palette(resolve_skin_palette(kStatusBarSkin, state.dark), settings.app_theme);
  state.palette = status_bar_colors(state.tool_colors);

  StatusBarFrameInputs inputs;
  inputs.latin_mode = session->language == Language::Latin;
  // In Latin mode the frame keeps the script language used last, next to the latin_mode flag, so
  // switching to Latin does not change inputs.language.
  if (!inputs.latin_mode) state.last_script_language = session->language;
  inputs.language = state.last_script_language;

  const WindowPoint reference = dpi_reference(state, settings);
  // Needed before painting: the frames are drawn at this DPI, and the first placement takes its
  // snap distance from it.
  state.dpi = monitor_dpi_at_point(reference.x, reference.y);
  // Has to precede the expansion, because hovering is one of the reasons to stay wide.
  check_hover(state);

  const std::uint64_t now = window_clock_now();
  const bool active = session->recording || session->voice_active || state.hovered || state.keyboard_nav ||
                      state.menu_open || state.dragging;
  follow_expansion(state, active, now);
  step_animation(state, now);

  // Recording wins when both flags are set.
  inputs.voice = session->recording      ? StatusBarVoice::Recording
                 : session->voice_active ? StatusBarVoice::Finishing
                                         : StatusBarVoice::Idle;
  inputs.pressed = state.pressed_item;
  inputs.dpi = state.dpi;
  inputs.chinese_punct = settings.zh_punct_chinese;
  inputs.show_emoji = settings.emoji_panel;
  inputs.app_theme = settings.app_theme;
  inputs.ui_language = settings.ui_language;
  inputs.backdrop = settings.backdrop;
  inputs.colors = state.palette;
  inputs.dark = state.dark;
  // A change of the anchored edge lays the bar out again once; a second pass settles it.
  for (int pass = 0; pass < 2; ++pass) {
    // The pointer's item wins over the keyboard's. It is read only now because the hover check and
    // the expansion may have cleared it.
    inputs.highlighted = state.hover_item != kNoStatusItem ? state.hover_item : state.focus_item;
    inputs.anchored_right = state.anchored_right;
    if (paint_and_present(state, settings, inputs) == PaintOutcome::Done) return;
  }
}

// Paints into the cache without presenting or moving anything. state.dpi must already hold the new
// value; if it differs from the cached one, both cached frames are dropped. A bar that was never
// painted is measured with default inputs.
bool measure_collapsed_frame(StatusBarState& state) {
  StatusBarFrameInputs inputs = state.last_painted ? state.last_painted->frames : StatusBarFrameInputs{};
  inputs.dpi = state.dpi;
  inputs.anchored_right = state.anchored_right;
  const StatusBarPaint* collapsed = frame_of(state, inputs, true);
  if (collapsed == nullptr) return false;
  state.collapsed_width = static_cast<float>(collapsed->width);
  state.collapsed_height = static_cast<float>(collapsed->height);
  return true;
}

// Leaves anim_value where it stands, for instance at 0.6. A linger deadline also stays, though its
// timer stops until the next update works out the period again.
void stop_status_bar_animation(StatusBarState& state) {
  state.anim_running = false;
  set_bar_timer(state, std::nullopt);
}

void expand_status_bar_at_once(StatusBarState& state) {
  // Target and value are set together before the update, so follow_expansion finds the bar already
  // wide and starts no animation as long as the target stays expanded.
  state.expanded_target = true;
  state.linger_deadline.reset();
  state.anim_running = false;
  state.anim_value = 1.0F;
  state.force_repaint = true;
  status_bar_update(state);
}

}  // namespace tavn
