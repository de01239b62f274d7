// SPDX-License-Identifier: Apache-2.0
#include "ui/selection_menu.h"

#include <cmath>

#include "gfx/font_store.h"
#include "gfx/menu_metrics.h"
#include "gfx/selection_menu.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "text_catalog/ui_strings.h"
#include "ui/dpi.h"
#include "ui/selection_menu_access.h"
#include "ui/selection_menu_hooks.h"
#include "ui/selection_menu_placement.h"
#include "ui/selection_menu_state.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

// What an open menu holds of the system, given back by one destructor in one order however the
// menu ends (a choice, Escape, the owner gone, the foreground changed, a quit, a hook refused): the
// mouse hook, the popup's end event, the accessible properties with the service and the apartment,
// the keyboard hook; then the hook record, the window's record and the window itself.
class OpenMenu {
 public:
  explicit OpenMenu(MenuState& state) : state_(state) {}
  // Each step runs only if its resource was acquired, so an early return from selection_menu_run
  // undoes just what had been done. The window goes last because the end event and the clearing of
  // its annotations still name it; its UserData is cleared before that, so messages sent during
  // destruction find no record and take the default handling.
  ~OpenMenu() {
    if (mouse_.value != 0) (void)unhook_windows_hook(mouse_);
    if (popup_started_) notify_win_event(kEventSystemMenuPopupEnd, state_.window, kObjidClient, kChildidSelf);
    release_menu_accessibility(state_.accessibility, state_.window);
    if (keyboard_.value != 0) (void)unhook_windows_hook(keyboard_);
    // Empties the record's window too, which is what lets the next menu open on this thread.
    if (hooks_told_) menu_hook_state() = MenuHookState{};
    if (state_.window.value != 0) {
      (void)set_window_long(state_.window, WindowLong::UserData, 0);
      (void)destroy_window(state_.window);
    }
  }
  OpenMenu(const OpenMenu&) = delete;
  OpenMenu& operator=(const OpenMenu&) = delete;

  // The result of registering is dropped: if the class is really missing, create_window_ex fails
  // and that is reported. at is the window's corner, shadow margin included, and is kept because
  // each repaint presents the picture there.
  bool create_window(WindowHandle owner, WindowPoint at, std::int32_t width, std::int32_t height) {
    (void)register_class(WindowClass{std::string(kSelectionMenuClass), selection_menu_wndproc, 0});
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    params.class_name = std::string(kSelectionMenuClass);
    params.style = kWsPopup;
    params.x = at.x;
    params.y = at.y;
    params.width = width;
    params.height = height;
    params.parent = owner;
    const auto window = create_window_ex(params);
    if (!window) return false;
    state_.window = *window;
    state_.position = at;
    return true;
  }

  // Must run before the hooks are installed: while the record's window is null they pass every
  // event on, and they need the card and the foreground to judge the first one.
  void tell_hooks(WindowRect card, std::optional<WindowHandle> foreground) {
    MenuHookState& hooks = menu_hook_state();
    hooks.card = card;
    hooks.window = state_.window;
    hooks.foreground = foreground;
    hooks_told_ = true;
  }

  // The handle is kept twice: here for unhooking, and in the hook record for passing events along
  // the chain. A null handle means the hook was refused, and the destructor then skips it.
  bool install_keyboard_hook() {
    keyboard_ = set_windows_hook(HookKind::KeyboardLowLevel, menu_keyboard_hook);
    menu_hook_state().keyboard = keyboard_;
    return keyboard_.value != 0;
  }

  bool install_mouse_hook() {
    mouse_ = set_windows_hook(HookKind::MouseLowLevel, menu_mouse_hook);
    menu_hook_state().mouse = mouse_;
    return mouse_.value != 0;
  }

  void start_accessibility() {
    state_.accessibility = open_menu_accessibility();
    notify_win_event(kEventSystemMenuPopupStart, state_.window, kObjidClient, kChildidSelf);
    // Pairs the start event with the end event in the destructor; a menu that failed earlier sends
    // neither.
    popup_started_ = true;
    menu_announce_item(state_);
  }

 private:
  // The state must outlive this object, whose destructor still uses it; selection_menu_run
  // therefore declares the state first.
  MenuState& state_;
  HookHandle keyboard_;
  HookHandle mouse_;
  bool hooks_told_ = false;
  bool popup_started_ = false;
};

// With three items, index 2 stays and index 3 becomes none.
std::optional<std::size_t> item_or_none(std::optional<std::size_t> index, std::size_t count) {
  return index && *index < count ? index : std::nullopt;
}

bool interface_is_rtl(const Settings& settings) {
  const UiTables tables = ui_string_tables(settings.ui_language);
  return tables.table != nullptr && tables.table->rtl;
}

std::int32_t whole_pixels(float value) { return static_cast<std::int32_t>(std::lround(value)); }

// Until the menu is done, its owner goes, the user turns to another window or the thread is asked
// to quit. The thread's other windows keep working meanwhile.
void run_menu_loop(const MenuState& state, WindowHandle owner, std::optional<WindowHandle> foreground) {
  WindowMessage message;
  // done is set by the window procedure during dispatch. All conditions are tested only between
  // messages, so whatever ends the menu from outside has to wake get_message, as the hooks do by
  // posting WM_CLOSE.
  while (!state.done) {
    if (owner.value != 0 && !is_window(owner)) return;
    if (get_foreground_window() != foreground) return;
    if (!get_message(message)) {
      // The loop outside must see the quit too.
      post_quit_message(static_cast<int>(message.wparam));
      return;
    }
    (void)translate_message(message);
    (void)dispatch_message(message);
  }
}

}  // namespace

MenuOutcome selection_menu_run(WindowHandle owner, WindowRect anchor, std::span<const std::string> labels,
                               std::optional<std::size_t> current, std::optional<std::size_t> separator,
                               const Settings& settings) {
  // A handler dispatched by the open menu's loop can call in here again; a second menu would
  // overwrite the thread's single hook record, so it is turned away.
  if (labels.empty() || menu_is_open_on_this_thread()) return MenuOutcome{MenuStatus::NotShown, std::nullopt, false};
  current = item_or_none(current, labels.size());
  separator = item_or_none(separator, labels.size());

  const WindowPoint corner{anchor.left, anchor.top};
  const std::uint32_t dpi = monitor_dpi_at_point(corner.x, corner.y);
  const WindowRect work = work_area_near(corner);
  const bool rtl = interface_is_rtl(settings);

  MenuState state;
  // The 0 passed for a missing separator is a filler: the flag before it tells the layout whether
  // there is one.
  state.layout = layout_selection_menu(labels, separator.has_value(), static_cast<unsigned>(separator.value_or(0)),
                                       rtl, dpi, static_cast<float>(work.width()), static_cast<float>(work.height()),
                                       thread_popup_font_store());
  const MenuLayout& layout = state.layout;
  const WindowPoint card = place_menu_card(anchor, work, layout.width, layout.height, dpi, menu_spec().gap, rtl);
  const std::int32_t margin = whole_pixels(layout.margin);
  const std::int32_t card_width = whole_pixels(layout.width);
  const std::int32_t card_height = whole_pixels(layout.height);

  OpenMenu menu(state);
  // The window is larger than the card by the shadow margin on each side. A 180 × 300 card at
  // (100, 200) with a margin of 12 gets a 204 × 324 window at (88, 188).
  if (!menu.create_window(owner, WindowPoint{card.x - margin, card.y - margin}, card_width + 2 * margin,
                          card_height + 2 * margin)) {
    return MenuOutcome{MenuStatus::NotShown, std::nullopt, false};
  }
  state.labels.assign(labels.begin(), labels.end());
  state.current = current;
  state.highlight = current;
  // Needs the finished layout; starting from 0, it scrolls only as far as the current item
  // requires.
  state.scroll = current ? menu_scroll_into_view(state, *current, 0.0F) : 0.0F;
  state.colors = tool_window_palette(resolve_skin_palette(settings.skin, resolve_dark_mode(settings.theme)),
                                     settings.app_theme);

  (void)set_window_long(state.window, WindowLong::UserData, reinterpret_cast<std::intptr_t>(&state));
  // Painted while still hidden, so the window has its picture when it is shown.
  menu_repaint(state);
  // Read once and given to both the hooks and the loop, so that they measure a change against the
  // same window.
  const std::optional<WindowHandle> foreground = get_foreground_window();
  // The card without its margin: a press on the shadow counts as outside and closes the menu.
  menu.tell_hooks(WindowRect{card.x, card.y, card.x + card_width, card.y + card_height}, foreground);

  if (!menu.install_keyboard_hook()) return MenuOutcome{MenuStatus::NotShown, std::nullopt, false};
  // Without the mouse hook an outside click could not close the menu: it closes at once instead.
  if (!menu.install_mouse_hook()) return MenuOutcome{MenuStatus::Closed, std::nullopt, false};
  (void)show_window(state.window, kSwShowNoActivate);
  menu.start_accessibility();

  run_menu_loop(state, owner, foreground);

  MenuOutcome outcome;
  // Enter or Space with nothing highlighted ends the loop with an empty result, which is reported
  // as Closed.
  outcome.status = state.result ? MenuStatus::Chosen : MenuStatus::Closed;
  outcome.index = state.result;
  outcome.escaped = state.escaped;
  return outcome;
}

std::optional<std::size_t> show_selection_menu(WindowHandle owner, WindowRect anchor,
                                               std::span<const std::string> labels, const Settings& settings,
                                               std::optional<std::size_t> current) {
  const MenuOutcome outcome = selection_menu_run(owner, anchor, labels, current, std::nullopt, settings);
  return outcome.status == MenuStatus::Chosen ? outcome.index : std::nullopt;
}

}  // namespace tavn
