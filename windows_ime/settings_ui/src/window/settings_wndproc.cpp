// SPDX-License-Identifier: Apache-2.0
#include "window/settings_wndproc.h"

#include <cmath>

#include "model/choice_options.h"
#include "model/page_names.h"
#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "window/accessibility_nodes.h"
#include "window/action_dispatch.h"
#include "window/activation.h"
#include "window/capture_end.h"
#include "window/caption_response.h"
#include "window/chrome_handlers.h"
#include "window/dialog_handlers.h"
#include "window/file_drop.h"
#include "window/file_picker.h"
#include "window/forwarded_target.h"
#include "window/initial_target.h"
#include "window/job_drain.h"
#include "window/navigation_requests.h"
#include "window/page_jobs.h"
#include "window/page_keys.h"
#include "window/text_field_edits.h"
#include "window/window_activation.h"
#include "window/page_navigation.h"
#include "window/phrase_drag.h"
#include "window/pointer.h"
#include "window/poll_timer.h"
#include "window/published_window.h"
#include "window/render_frame.h"
#include "window/row_tooltip.h"
#include "window/shortcut_recorder.h"
#include "window/size_limits.h"
#include "window/text_fields.h"
#include "window/uia_root_request.h"
#include "window/resend_countdown.h"
#include "window/window_dpi.h"
#include "window/window_handlers.h"
#include "window/window_messages.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

constexpr std::uint32_t kEnSetFocus = 0x100;
constexpr std::uint32_t kEnKillFocus = 0x200;
constexpr std::uint32_t kEnChange = 0x300;

// The child that had the keyboard focus when the window was last deactivated.
thread_local std::optional<WindowHandle> remembered_focus;

std::intptr_t on_create(WindowHandle window) {
  drag_accept_files(window, true);
  const std::uint32_t dpi = window_dpi(window);
  publish_settings_window(window);
  const std::optional<std::string> target = initial_target();
  install_window_state(create_window_state(dpi, target, window_state_sources()));
  // A target opens its page, which loads what it needs; the first page loads its own here.
  if (!target) {
    if (StateBorrow state = window_state_cell().borrow("WM_CREATE")) start_page_jobs(*state.get());
  }
  set_window_title(window);
  return 0;
}

std::intptr_t on_destroy(WindowHandle window) {
  clear_published_settings_window();
  // The teardown revokes the drop registration, cancels the voice capture and releases the rest.
  discard_window_state();
  (void)window;
  post_quit_message(0);
  return 0;
}

std::intptr_t on_size(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  {
    StateBorrow state = window_state_cell().borrow("WM_SIZE");
    if (state) {
      const bool maximized = wparam == kSizeMaximized;
      state->maximized = maximized;
      // A minimised window keeps a client of at least one pixel each way.
      state->client_width = std::max<std::uint32_t>(static_cast<std::uint32_t>(lparam) & 0xFFFFU, 1);
      state->client_height = std::max<std::uint32_t>((static_cast<std::uint32_t>(lparam) >> 16) & 0xFFFFU, 1);
      state->frame_pixmap.reset();
      relayout(*state.get());
    }
  }
  refresh_window(window);
  return 0;
}

std::intptr_t on_paint(WindowHandle window) {
  const PaintStruct paint = begin_paint(window);
  if (const std::optional<FrameImage> frame = render_frame()) {
    (void)present_frame(paint.dc, frame->width, frame->height, frame->bytes);
  }
  end_paint(window, paint);
  return 0;
}

std::intptr_t on_min_max_info(WindowHandle window, std::intptr_t lparam) {
  if (lparam == 0) return 0;
  auto* info = reinterpret_cast<MinMaxInfo*>(lparam);
  const PixelSize minimum =
      minimum_track_size(window_dpi(window), remembered_frame_metrics(), current_layout_minimum_height());
  info->min_track_size = {minimum.width, minimum.height};
  return 0;
}

std::intptr_t on_copy_data(WindowHandle window, std::intptr_t lparam) {
  const std::optional<std::string> target = accept_forwarded_target(reinterpret_cast<const CopyDataStruct*>(lparam));
  if (!target) return 0;
  open_forwarded_target(*target);
  refresh_window(window);
  return 1;
}

std::intptr_t on_open_page(WindowHandle window, std::uintptr_t wparam) {
  const auto page = settings_model::page_name_at_index(wparam);
  if (!page) return 0;
  open_page_by_name(*page);
  refresh_window(window);
  return 0;
}

std::intptr_t on_dpi_change(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  on_dpi_changed(static_cast<std::uint32_t>(wparam & 0xFFFFU));
  if (lparam != 0) {
    const auto* suggested = reinterpret_cast<const WindowRect*>(lparam);
    move_window_to(window, suggested->left, suggested->top, suggested->width(), suggested->height());
  }
  create_text_fields(window);
  repaint_window(window);
  return 0;
}

std::intptr_t on_activate(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  const bool activated = (wparam & 0xFFFFU) != 0;
  if (activated && lparam != 0) {
    bool page_updated = false;
    if (StateBorrow state = window_state_cell().borrow("on_window_activated")) {
      page_updated = on_window_activated(*state.get(), WindowHandle{static_cast<std::uint64_t>(lparam)});
    }
    run_settings_action(window);
    if (page_updated) refresh_window(window);
  }
  if (!activated) {
    hide_row_tooltip();
    const auto focus = get_focus();
    remembered_focus = focus && is_child(window, *focus) ? focus : std::nullopt;
  }
  const std::intptr_t result = def_window_proc(window, kWmActivate, wparam, lparam);
  if (activated && (wparam >> 16) == 0) {
    const auto child = std::exchange(remembered_focus, std::nullopt);
    if (child && is_child(window, *child) && is_window_visible(*child)) (void)set_focus(*child);
  }
  return result;
}

// The caption button under a client point, from the layout.
CaptionButton caption_button_under(const SettingsWindowState& state, std::intptr_t lparam) {
  return caption_button_at(state.layout.caption_buttons, static_cast<float>(lparam_x(lparam)),
                           static_cast<float>(lparam_y(lparam)));
}

bool file_picker_open() {
  const std::optional<SharedStateView> state = window_state_cell().try_shared();
  return state && *state && (*state)->file_picker.has_value();
}

void show_cursor(const char* name) {
  if (const auto cursor = load_cursor(name)) (void)set_cursor(*cursor);
}

std::intptr_t on_mouse_move(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  CaptionResponse response;
  if (StateBorrow state = window_state_cell().borrow("WM_MOUSEMOVE")) {
    response = state->caption.on_mouse_move(caption_button_under(*state.get(), lparam));
  }
  apply_caption_response(window, response);
  if (response.consumed) return 0;
  // A phrase drag takes the pointer before every other handler.
  bool dragging = false;
  if (StateBorrow state = window_state_cell().borrow("update_phrase_drag"); state && state->phrase_drag) {
    dragging = true;
    update_phrase_drag(*state.get(), static_cast<float>(lparam_x(lparam)), static_cast<float>(lparam_y(lparam)));
  }
  if (dragging) {
    repaint_window(window);
    return 0;
  }
  const DialogHover hover = hover_dialog_button(lparam_x(lparam), lparam_y(lparam));
  if (hover.outcome != 2) {
    show_cursor(hover.over_button ? "IDC_HAND" : "IDC_ARROW");
    (void)track_mouse_event(kTmeLeave, window);
    if (hover.outcome == 1) repaint_window(window);
    return 0;
  }
  if (file_picker_open()) {
    // The page under the picker's dim neither hovers nor offers its hand.
    show_cursor("IDC_ARROW");
    return 0;
  }
  const auto x = static_cast<float>(lparam_x(lparam));
  const auto y = static_cast<float>(lparam_y(lparam));
  bool tip_changed = false;
  if (StateBorrow state = window_state_cell().borrow("hover_tip_icon")) tip_changed = hover_tip_icon(*state.get(), x, y);
  if (tip_changed) {
    (void)track_mouse_event(kTmeLeave, window);
    update_row_tooltip(window);
    repaint_window(window);
  }
  PointerMove move;
  if (StateBorrow state = window_state_cell().borrow("on_pointer_move")) {
    move = on_pointer_move(*state.get(), (wparam & kMkLButton) != 0, x, y);
  }
  show_cursor(move.clickable ? "IDC_HAND" : "IDC_ARROW");
  (void)track_mouse_event(kTmeLeave, window);
  if (move.changed) {
    create_text_fields(window);
    repaint_window(window);
  }
  return 0;
}

// The press handlers in turn, the first that takes the press ending the turn: an open dialog's,
// the hold-to-talk button's, a native text field's, and the item's under the pointer.
std::intptr_t on_left_button_down(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (press_confirm_dialog(lparam_x(lparam), lparam_y(lparam))) {
    case DialogPress::Missed: return 0;
    case DialogPress::Button:
      (void)set_capture(window);
      repaint_window(window);
      return 0;
    case DialogPress::NoDialog: break;
  }
  const auto x = static_cast<float>(lparam_x(lparam));
  const auto y = static_cast<float>(lparam_y(lparam));
  bool hold = false;
  if (StateBorrow state = window_state_cell().borrow("press_hold_to_talk")) hold = press_hold_to_talk(*state.get(), x, y);
  if (hold) {
    (void)set_capture(window);
    run_settings_action(window);
    refresh_window(window);
    return 0;
  }
  bool drag = false;
  if (StateBorrow state = window_state_cell().borrow("begin_phrase_drag")) drag = begin_phrase_drag(*state.get(), x, y);
  if (drag) {
    (void)set_capture(window);
    (void)set_timer(window, kPhraseDragTimer, kPhraseDragInterval);
    return 0;
  }
  std::optional<WindowHandle> field;
  if (std::optional<SharedStateView> state = window_state_cell().try_shared(); state && *state) {
    field = text_field_under_point(*state->get(), x, y);
  }
  if (field) {
    forward_press_to_text_field(window, *field, wparam, lparam_x(lparam), lparam_y(lparam));
    return 0;
  }
  ItemPress press;
  if (StateBorrow state = window_state_cell().borrow("press_item_at")) press = press_item_at(*state.get(), x, y);
  if (press.capture) (void)set_capture(window);
  // The recorder takes the next key from the main window, not from a text field.
  if (recording_active()) (void)set_focus(window);
  update_row_tooltip(window);
  if (press.changed) {
    run_settings_action(window);
    refresh_window(window);
  }
  return 0;
}

// The left button's release, by WM_LBUTTONUP or by the capture lost: a hold-to-talk press ends
// here, and so do a phrase drag and a slider drag.
std::intptr_t on_left_release(WindowHandle window, bool button_up, std::intptr_t lparam) {
  bool present = false;
  bool held = false;
  bool dragged = false;
  {
    StateBorrow state = window_state_cell().borrow("left button release");
    if (state) {
      present = true;
      held = std::exchange(state->press_and_hold.held, false);
      if (held && !button_up) {
        // The capture lost abandons the voice capture the hold started.
        cancel_press_and_hold(*state.get());
        refresh_page(*state.get());
      }
      if (!held) {
        const std::optional<ClientPoint> point =
            button_up ? std::optional<ClientPoint>(ClientPoint{static_cast<float>(lparam_x(lparam)),
                                                               static_cast<float>(lparam_y(lparam))})
                      : std::nullopt;
        dragged = end_phrase_drag(*state.get(), point);
      }
      if (!held && !dragged) state->slider_drag.active = false;
    }
  }
  if (dragged) {
    // The drag is over before the capture goes: the WM_CAPTURECHANGED it sends finds none.
    (void)kill_timer(window, kPhraseDragTimer);
    if (button_up) (void)release_capture();
    create_text_fields(window);
    repaint_window(window);
    return 0;
  }
  if (!present || held) {
    // The hold is cleared first: releasing the capture sends WM_CAPTURECHANGED back here.
    if (button_up) (void)release_capture();
    if (held) {
      create_text_fields(window);
      repaint_window(window);
    }
    return 0;
  }
  const std::optional<bool> dialog_button =
      button_up ? release_confirm_dialog(lparam_x(lparam), lparam_y(lparam)) : drop_confirm_dialog_press();
  if (button_up) (void)release_capture();
  if (dialog_button.value_or(false)) repaint_window(window);
  return 0;
}

std::intptr_t on_left_button_up(WindowHandle window, std::intptr_t lparam) {
  CaptionResponse response;
  if (StateBorrow state = window_state_cell().borrow("WM_LBUTTONUP")) {
    response = state->caption.on_button_up(caption_button_under(*state.get(), lparam), is_zoomed(window));
  }
  apply_caption_response(window, response);
  if (response.consumed) return 0;
  return on_left_release(window, true, lparam);
}

// A shortcut being recorded takes every key first, Alt combinations (WM_SYSKEYDOWN) too, and
// none goes on: no other handler and no system menu.
std::intptr_t on_recorded_key(WindowHandle window, std::uintptr_t wparam) {
  if (record_shortcut_key(static_cast<std::uint32_t>(wparam))) repaint_window(window);
  return 0;
}

// A recorded shortcut takes every key first; then an open dialog; without one the page's keys
// scroll it.
std::intptr_t on_key_down(WindowHandle window, std::uintptr_t wparam) {
  if (recording_active()) return on_recorded_key(window, wparam);
  if (wparam == kVkEscape) {
    bool cancelled = false;
    if (StateBorrow state = window_state_cell().borrow("cancel_phrase_drag")) cancelled = cancel_phrase_drag(*state.get());
    if (cancelled) {
      (void)kill_timer(window, kPhraseDragTimer);
      (void)release_capture();
      create_text_fields(window);
      repaint_window(window);
      return 0;
    }
  }
  const auto key = static_cast<std::uint32_t>(wparam);
  const DialogKeyOutcome outcome = dialog_key(key);
  if (outcome == DialogKeyOutcome::Used) repaint_window(window);
  if (outcome != DialogKeyOutcome::NoDialog) return 0;
  bool scrolled = false;
  if (StateBorrow state = window_state_cell().borrow("scroll_key")) scrolled = scroll_key(*state.get(), key);
  if (scrolled) refresh_window(window);
  return 0;
}

std::intptr_t on_capture_changed(WindowHandle window) {
  CaptionResponse response;
  if (StateBorrow state = window_state_cell().borrow("WM_CAPTURECHANGED")) {
    response = state->caption.on_capture_changed();
  }
  apply_caption_response(window, response);
  return on_left_release(window, false, 0);
}

// A press that activates the window: the application in front until now is the one the user
// came from.
std::intptr_t on_mouse_activate(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (StateBorrow state = window_state_cell().borrow("remember_foreground")) {
    remember_foreground(*state.get(), window, get_foreground_window());
  }
  return def_window_proc(window, kWmMouseActivate, wparam, lparam);
}

// An open dialog is refused and an open sheet closed by the window's close; only without either
// does the window go.
std::intptr_t on_close(WindowHandle window) {
  if (!on_close_request()) return def_window_proc(window, kWmClose, 0, 0);
  // A closed sheet's fields go.
  create_text_fields(window);
  repaint_window(window);
  return 0;
}

std::intptr_t on_client_config(WindowHandle window) {
  if (on_client_config_changed()) refresh_window(window);
  return 0;
}

std::intptr_t on_mouse_leave(WindowHandle window) {
  if (on_pointer_leave()) {
    update_row_tooltip(window);
    repaint_window(window);
  }
  return 0;
}

std::intptr_t on_command(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto notification = static_cast<std::uint32_t>((wparam >> 16) & 0xFFFFU);
  if (notification == kEnSetFocus || notification == kEnKillFocus) repaint_window(window);
  if (notification == kEnSetFocus) {
    if (StateBorrow state = window_state_cell().borrow("EN_SETFOCUS")) {
      on_text_field_focus(*state.get(), WindowHandle{static_cast<std::uint64_t>(lparam)});
    }
  }
  if (notification == kEnChange) {
    bool translate_input = false;
    if (StateBorrow state = window_state_cell().borrow("EN_CHANGE")) {
      translate_input = on_text_field_changed(*state.get(), static_cast<std::uint32_t>(wparam & 0xFFFFU),
                                              WindowHandle{static_cast<std::uint64_t>(lparam)});
    }
    repaint_window(window);
    // Each keystroke in the translation input starts the pause again.
    if (translate_input) (void)set_timer(window, kTranslatePauseTimer, kTranslatePauseMs);
    run_settings_action(window);
  }
  return 0;
}

// wparam the capture's request, lparam non-zero when a picture was taken.
std::intptr_t on_capture_ended(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  bool dropped = false;
  if (lparam != 0) {
    if (StateBorrow state = window_state_cell().borrow("WM_APP+43")) dropped = end_capture(*state.get(), wparam);
  }
  if (dropped) refresh_window(window);
  (void)show_window(window, kSwShow);
  (void)set_foreground_window(window);
  return 0;
}

std::intptr_t on_refresh_request(WindowHandle window) {
  if (!is_window_enabled(window)) return 0;
  refresh_window(window);
  return 0;
}

// A screen reader's request about one of the appearance gallery's options: wparam the group
// (skin, backdrop, app theme) << 16 | the option, lparam what to do with it.
std::intptr_t on_option_request(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (!is_window_enabled(window)) return -1;
  constexpr std::string_view kGroups[] = {"skin", "backdrop", "app_theme"};
  const std::uintptr_t group = wparam >> 16;
  const std::uintptr_t option = wparam & 0xFFFFU;
  if (group >= std::size(kGroups)) return 0;
  const std::optional<std::string_view> key = settings_model::choice_option_text(kGroups[group], option);
  if (!key) return 0;
  const AppearanceChoiceAnswer answer = appearance_choice_action(
      static_cast<std::uint32_t>(lparam), kGroups[group], *key, settings_model::RowValue::choice(option));
  if (!answer.answered || answer.flags == 0) return 0;
  if (lparam == static_cast<std::intptr_t>(AppearanceChoiceRequest::Focus)) (void)set_focus(window);
  if (lparam != 0) {
    (void)post_message(window, kRefreshMessage, 0, 0);
    repaint_window(window);
  }
  return static_cast<std::intptr_t>(answer.flags);
}

// The wheel's point comes in screen coordinates.
std::intptr_t on_wheel(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  const std::optional<WindowPoint> point = screen_to_client(window, {lparam_x(lparam), lparam_y(lparam)});
  if (!point) return 0;
  const float delta = static_cast<float>(static_cast<std::int16_t>((wparam >> 16) & 0xFFFFU)) / 120.0F;
  if (on_mouse_wheel(point->x, point->y, delta)) refresh_window(window);
  return 0;
}

// The caption buttons' and the window root's actions are the window's own; the rest act on items.
std::intptr_t on_accessibility_action(WindowHandle window, const settings_uia::NodeRequest& request) {
  using settings_uia::NodeRequestMode;
  if (request.node_id.empty()) {
    (void)set_focus(window);
    return 1;
  }
  if (request.node_id == "window.minimize" || request.node_id == "window.maximize" ||
      request.node_id == "window.close") {
    const std::uintptr_t command = request.node_id == "window.minimize" ? kScMinimize
                                   : request.node_id == "window.close" ? kScClose
                                   : is_zoomed(window)                  ? kScRestore
                                                                        : kScMaximize;
    (void)send_message(window, kWmSysCommand, command, 0);
    return 1;
  }
  // An open picker stands in for the page: its nodes are the only ones, and it answers them.
  if (const std::optional<std::intptr_t> picked = picker_node_request(window, request)) return *picked;
  const AccessibilityActionResult result = perform_accessibility_action(request, window);
  if (result.outcome == ActionOutcome::NotHandled) return 0;
  if (result.outcome == ActionOutcome::Performed) {
    (void)set_focus(result.focus_window);
    (void)post_message(window, kRefreshMessage, 0, 0);
  }
  return result.value;
}

// The lookup's answer goes back over the request's channel; the reply says whether it arrived.
std::intptr_t on_node_lookup(WindowHandle window, const settings_uia::NodeLookup& lookup) {
  const std::optional<WindowPoint> origin = client_to_screen(window, {0, 0});
  if (!origin || !lookup.reply) return 0;
  std::optional<settings_uia::FoundNode> found = find_accessibility_node(origin->x, origin->y, lookup.node_id);
  if (!found) return 0;
  return lookup.reply->send(std::move(*found)) ? 1 : 0;
}

std::intptr_t on_accessibility_request(WindowHandle window, std::uintptr_t wparam) {
  if (!is_window_enabled(window)) return -1;
  std::optional<settings_uia::AccessibilityRequest> request = settings_uia::accessibility_requests().take_entry(wparam);
  if (!request) return 0;
  if (const auto* action = std::get_if<settings_uia::NodeRequest>(&*request)) {
    return on_accessibility_action(window, *action);
  }
  return on_node_lookup(window, std::get<settings_uia::NodeLookup>(*request));
}

std::intptr_t on_dialog_button_request(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (!is_window_enabled(window)) return -1;
  const DialogRequestAnswer answer = dialog_button_request(wparam, lparam);
  if (!answer.answered) return 0;
  if ((static_cast<std::uint64_t>(lparam) >> 1) != static_cast<std::uint64_t>(DialogOperation::Query)) {
    repaint_window(window);
  }
  return answer.value;
}

std::intptr_t on_timer(WindowHandle window, std::uintptr_t id) {
  if (id == kTranslatePauseTimer) {
    (void)kill_timer(window, kTranslatePauseTimer);
    {
      StateBorrow state = window_state_cell().borrow("WM_TIMER");
      if (!state) return 0;
      on_translate_pause(*state.get());
    }
    refresh_window(window);
  } else if (id == kStatusPollTimer) {
    bool sign_in_changed = false;
    if (StateBorrow state = window_state_cell().borrow("WM_TIMER")) {
      sign_in_changed = on_status_poll_timer(window, *state.get());
    }
    if (sign_in_changed) refresh_window(window);
  } else if (id == kCountdownTimer) {
    {
      StateBorrow state = window_state_cell().borrow("WM_TIMER");
      if (!state) return 0;
      resend_countdown_step(*state.get());
    }
    refresh_window(window);
  } else if (id == kPhraseDragTimer) {
    bool scrolled = false;
    if (StateBorrow state = window_state_cell().borrow("autoscroll_phrase_drag")) {
      scrolled = autoscroll_phrase_drag(*state.get());
    }
    if (scrolled) {
      create_text_fields(window);
      repaint_window(window);
    }
  }
  return 0;
}

// The drain, then what its results queued, unless the window closed itself after an update; the
// fields are made after the actions, which may have changed their texts. A result that took the
// focus away (a field destroyed under it) gives it back to the window the user is in.
std::intptr_t on_job_results(WindowHandle window) {
  if (on_settings_tick(window)) return 0;
  run_settings_action(window);
  create_text_fields(window);
  if (get_active_window() == window && !get_focus()) (void)set_focus(window);
  update_row_tooltip(window);
  repaint_window(window);
  return 0;
}

std::intptr_t on_composition_changed(WindowHandle window) {
  (void)set_window_pos(window, ZPlace::Keep, 0, 0, 0, 0,
                       kSwpNoSize | kSwpNoMove | kSwpNoZOrder | kSwpNoActivate | kSwpFrameChanged);
  repaint_window(window);
  return 0;
}

// A handler that queued actions has returned and let go of the state: they run now.
std::intptr_t then_run_actions(WindowHandle window, std::intptr_t result) {
  run_settings_action(window);
  return result;
}

}  // namespace

void repaint_window(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, false); }

void refresh_window(WindowHandle window) {
  create_text_fields(window);
  update_row_tooltip(window);
  repaint_window(window);
}

std::intptr_t settings_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (const auto framed = frame_message(window, message, wparam, lparam)) return *framed;
  switch (message) {
    case kWmCreate: return then_run_actions(window, on_create(window));
    case kWmDestroy: return on_destroy(window);
    case kWmSize: return on_size(window, wparam, lparam);
    case kWmActivate: return on_activate(window, wparam, lparam);
    case kWmPaint: return on_paint(window);
    case kWmGetMinMaxInfo: return on_min_max_info(window, lparam);
    case kWmCopyData: return on_copy_data(window, lparam);
    case kWmClose: return on_close(window);
    case kWmGetObject: return on_get_object(window, wparam, lparam);
    case kWmKeyDown: return then_run_actions(window, on_key_down(window, wparam));
    case kWmSysKeyDown:
      if (recording_active()) return on_recorded_key(window, wparam);
      return def_window_proc(window, message, wparam, lparam);
    case kWmCommand: return on_command(window, wparam, lparam);
    case kWmTimer: return on_timer(window, wparam);
    case kWmCtlColorEdit: {
      if (const auto brush = edit_colors(DeviceContext{static_cast<std::uint64_t>(wparam)})) return *brush;
      return def_window_proc(window, message, wparam, lparam);
    }
    case kWmMouseMove: return on_mouse_move(window, wparam, lparam);
    case kWmMouseActivate: return on_mouse_activate(window, wparam, lparam);
    case kWmLButtonDown: return then_run_actions(window, on_left_button_down(window, wparam, lparam));
    case kWmLButtonUp: return then_run_actions(window, on_left_button_up(window, lparam));
    case kWmCaptureChanged: return on_capture_changed(window);
    case kWmMouseLeave: return on_mouse_leave(window);
    case kWmDpiChanged: return on_dpi_change(window, wparam, lparam);
    case kWmDwmCompositionChanged: return on_composition_changed(window);
    case kJobResultsMessage: return on_job_results(window);
    case kDialogButtonMessage: return on_dialog_button_request(window, wparam, lparam);
    case kOptionRequestMessage: return on_option_request(window, wparam, lparam);
    case kAccessibilityRequestMessage: return on_accessibility_request(window, wparam);
    case kWmMouseWheel: return on_wheel(window, wparam, lparam);
    case kWmDropFiles:
      on_drop_files(window, wparam);
      return 0;
    case kOpenPageMessage: return then_run_actions(window, on_open_page(window, wparam));
    case kRefreshMessage: return then_run_actions(window, on_refresh_request(window));
    case kCaptureEndedMessage: return on_capture_ended(window, wparam, lparam);
    case kClientConfigMessage: return on_client_config(window);
    default: return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace tavn::settings_window
