// SPDX-License-Identifier: Apache-2.0
#include "ui/ui_thread.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "gfx/window_text_services.h"
#include "net/sync_handle.h"
#include "platform/font_files.h"
#include "platform/registry.h"
#include "platform/window_system/com_apartment.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "shared_state/ui_post.h"
#include "ui/clipboard_capture.h"
#include "ui/host_window_poster.h"
#include "ui/host_wndproc.h"
#include "ui/hud_window.h"
#include "ui/panel_commands.h"
#include "ui/panel_state.h"
#include "ui/profile_activation.h"
#include "ui/translation_window.h"
#include "ui/tray_icon.h"
#include "ui/ui_log.h"
#include "ui/ui_state.h"
#include "watchdog/ui_watchdog.h"

namespace tavn {
namespace {

constexpr std::string_view kStatusBarCreatedLine = "浮动状态条窗口已创建";
constexpr std::string_view kHostCreatedLine = "候选窗已创建";
constexpr std::uint32_t kPopupExStyle = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;

std::optional<WindowHandle> create_popup(std::string_view class_name, std::string_view title, WindowProc procedure) {
  // A second registration (a UI thread started again in one process) fails and changes nothing.
  (void)register_class(WindowClass{std::string(class_name), std::move(procedure), kCsHRedraw | kCsVRedraw});
  CreateWindowParams params;
  params.ex_style = kPopupExStyle;
  params.class_name = std::string(class_name);
  params.title = std::string(title);
  params.style = kWsPopup;
  params.width = 1;
  params.height = 1;
  return create_window_ex(params);
}

HResult creation_failure() {
  const std::uint32_t error = get_last_error();
  return error != 0 ? hresult_from_win32(error) : kEFail;
}

bool dark_apps_theme() {
  const AppsTheme theme = read_apps_use_light_theme();
  return theme.found && theme.value == 0;
}

std::unique_ptr<UiState> new_ui_state(WindowHandle host, const std::shared_ptr<UiHandle>& ui,
                                      const std::shared_ptr<SettingsStore>& store,
                                      const std::shared_ptr<SyncHandle>& sync) {
  auto state = std::make_unique<UiState>();
  state->host = host;
  state->ui = ui;
  state->store = store;
  state->sync = sync;
  state->fonts = std::make_unique<FontStore>(app_fonts_dir(), system_fonts_dir_setting(), ui_log());
  state->palette = resolve_skin_palette(Skin{}, dark_apps_theme());
  state->hud_update = hud_turn;
  // The phrase panel stamps a committed phrase's last use in the store's phrases.tsv.
  state->panel = store ? new_panel_state(store->phrases_path.parent_path()) : new_panel_state();
  install_ui_command_runner(*state);
  return state;
}

// Hidden until the first repaint finds this input method active.
void create_status_bar(UiState& state) {
  const std::optional<WindowHandle> bar = create_popup(kStatusBarClass, kStatusBarTitle, status_bar_wndproc);
  if (!bar) return;
  state.status_bar = new_status_bar_state(*bar, state.ui, state.store, state.fonts.get());
  state.status_bar->com_initialized = co_initialize_apartment() >= 0;
  (void)set_window_long(*bar, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state.status_bar.get()));
  ui_log().write(LogLevel::Info, kStatusBarCreatedLine);
}

// The copies go to the worker's own queue, whose pushes wake it; the link shares the handle's
// lifetime, so the queue lives as long as the listener may push.
std::shared_ptr<ClipUploadQueue> sync_link(const std::shared_ptr<SyncHandle>& sync) {
  if (!sync) return nullptr;
  return std::shared_ptr<ClipUploadQueue>(sync, &sync->clips);
}

void start_listener(UiState& state) {
  state.clipboard = clipboard_capture_state(state.host, state.store, sync_link(state.sync));
  (void)start_clipboard_listener(state.clipboard);
}

// The timer's messages are the loop's own; WM_APP+6 is looked at here and then handled by the
// window too.
bool run_loop_check(std::optional<ProfileWatch>& watch, UiHandle& ui, WindowHandle host, const WindowMessage& message) {
  const bool timer = message.message == kWmTimer && message.wparam == kProfileCheckTimer;
  const bool activation = message.message == kUiActivateProfileMessage;
  if (!watch || message.window != host || (!timer && !activation)) return false;
  run_profile_check(*watch, ui);
  return timer;
}

// Tab and Shift+Tab move between the open translation window's controls.
bool translation_dialog_message(WindowHandle host, const WindowMessage& message) {
  const UiState* state = host_ui_state(host);
  if (state == nullptr || !state->translation_window || !state->translation_window->open) return false;
  return is_dialog_message(state->translation_window->hwnd, message);
}

}  // namespace

UiWatchdogHooks ui_watchdog_hooks(const std::shared_ptr<UiHandle>& ui) {
  UiWatchdogHooks hooks = real_ui_watchdog_hooks();
  hooks.window_is_ours = [ui, ours = hooks.window_is_ours](WindowHandle window) {
    return ui->host_window.load() != nullptr && ours(window);
  };
  return hooks;
}

int ui_thread_main(const std::shared_ptr<UiHandle>& ui, const std::shared_ptr<SettingsStore>& store,
                   const std::shared_ptr<SyncHandle>& sync, UiThreadHooks hooks) {
  UiHandle& handle = *ui;
  // The HUD's accessible buttons are system BUTTON children.
  register_system_controls();
  // The tool windows' native edits measure and draw their text with the painters' fonts.
  install_window_text_services();
  const std::optional<WindowHandle> made = create_popup(kHostWindowClass, kHostWindowTitle, ui_host_wndproc);
  if (!made) return creation_failure();
  const WindowHandle host = *made;

  std::unique_ptr<UiState> state = new_ui_state(host, ui, store, sync);
  create_status_bar(*state);
  state->tray_icon_added = add_tray_icon(host, store.get());
  start_listener(*state);
  handle.emoji_font_available.store(load_emoji_face(*state->fonts) != nullptr);

  // From here the window owns the state; its WM_DESTROY frees it.
  (void)set_window_long(host, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state.release()));
  publish_host_window(handle, host);
  // Read after publishing: a quit asked for before the window existed found nothing to post to.
  if (handle.quit_requested.load()) post_quit_message(0);
  request_redraw(handle);
  if (handle.activation_pending.load()) (void)post_message(host, kUiActivateProfileMessage, 0, 0);
  (void)(hooks.start_watchdog ? hooks.start_watchdog(host) : start_ui_watchdog(host, ui_watchdog_hooks(ui)));

  std::optional<ProfileWatch> watch = open_profile_watch();
  if (watch) {
    run_profile_check(*watch, handle);
    (void)set_timer(host, kProfileCheckTimer, kProfileCheckMs);
  }
  ui_log().write(LogLevel::Info, kHostCreatedLine);

  WindowMessage message;
  while (get_message(message)) {
    if (run_loop_check(watch, handle, host, message)) continue;
    if (translation_dialog_message(host, message)) continue;
    (void)translate_message(message);
    (void)dispatch_message(message);
  }

  (void)kill_timer(host, kProfileCheckTimer);
  handle.host_window.store(nullptr);
  if (watch) close_profile_watch(*watch);
  return 0;
}

}  // namespace tavn
