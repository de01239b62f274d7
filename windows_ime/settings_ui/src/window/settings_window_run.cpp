// SPDX-License-Identifier: Apache-2.0
#include "window/settings_window_run.h"

#include "ime_core/platform/os_text.h"
#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/dpi.h"
#include "shell/window_title.h"
#include "watchdog/ui_watchdog.h"
#include "window/chrome_handlers.h"
#include "window/file_picker.h"
#include "window/focus_nav.h"
#include "window/initial_target.h"
#include "window/settings_drop_target.h"
#include "window/settings_wndproc.h"
#include "window/text_fields.h"
#include "window/window_jobs_setup.h"
#include "window/window_size.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

WindowRunError error_of_code(std::uint32_t code) {
  // A call that failed without saying why still fails.
  return WindowRunError{code == 0 ? kEFail : hresult_from_win32(code), os_error_text(static_cast<int>(code))};
}

WindowRunError last_error() { return error_of_code(get_last_error()); }

WindowRunError ole_error(HResult code) { return WindowRunError{code, hresult_message(code)}; }

bool register_settings_class() {
  WindowClass settings_class;
  settings_class.name = std::string(kSettingsWindowClass);
  settings_class.plain_procedure = settings_wndproc;
  settings_class.style = kCsHRedraw | kCsVRedraw;
  settings_class.cursor = load_cursor("IDC_ARROW").value_or(CursorHandle{});
  // A failed registration shows as a failed creation.
  (void)register_class(std::move(settings_class));
  return true;
}

// The registration the window state keeps: revoked at WM_DESTROY, or at once without a state.
void record_drop_registration(WindowHandle window) {
  StateBorrow state = window_state_cell().borrow("record_drop_registration");
  if (!state) {
    (void)revoke_drag_drop(window);
    ole_uninitialize();
    return;
  }
  state->drop_registration.revoke();
  state->drop_registration.record(window);
}

// Esc with a sheet open closes it; the main window takes the focus back.
bool close_sheet_on_escape(WindowHandle main_window) {
  bool closed = false;
  {
    std::optional<StateBorrow> state = window_state_cell().try_borrow();
    if (state && *state) closed = close_sheet(*state->get());
  }
  if (!closed) return false;
  create_text_fields(main_window);
  (void)set_focus(main_window);
  (void)invalidate_rect(main_window, std::nullopt, false);
  return true;
}

// Ctrl+A in a text field selects all of it, and the field never sees the key; Ctrl+Alt+A is the
// field's own.
bool select_all_in_field(const WindowMessage& message) {
  if (message.wparam != 'A' || get_key_state(kVkControl) >= 0 || get_key_state(kVkMenu) < 0) return false;
  bool field = false;
  if (std::optional<SharedStateView> state = window_state_cell().try_shared(); state && *state) {
    field = is_text_field_window(*state->get(), message.window);
  }
  if (!field) return false;
  (void)send_message(message.window, kEmSetSel, 0, -1);
  return true;
}

}  // namespace

bool settings_loop_takes(WindowHandle main_window, const WindowMessage& message) {
  // A shortcut being recorded gets every key as it was pressed.
  if (message.message != kWmKeyDown || recording_active()) return false;
  if (select_all_in_field(message)) return true;
  if (navigate_by_key(main_window, message)) return true;
  if (message.wparam == kVkEscape) return close_sheet_on_escape(main_window);
  return false;
}

std::expected<void, WindowRunError> run_settings_loop(WindowHandle main_window) {
  WindowMessage message;
  while (true) {
    const int got = get_message_result(message);
    if (got == 0) return {};
    // A failing GetMessageW would fail again at once; only WM_QUIT is a clean end.
    if (got < 0) return std::unexpected(last_error());
    if (settings_loop_takes(main_window, message)) continue;
    // A key being recorded types nothing: no character, and no Alt+Space for the window menu.
    if (!recording_active()) (void)translate_message(message);
    (void)dispatch_message(message);
  }
}

std::expected<void, WindowRunError> run_settings_window(std::optional<std::string> target, std::uint64_t marker,
                                                        const WindowReady& ready) {
  (void)store_initial_target(std::move(target));
  set_process_dpi_awareness();
  (void)register_settings_class();
  // The text fields are the system's EDIT controls.
  register_system_controls();
  install_window_jobs(window_state_sources().settings_path);
  const PixelSize size = initial_window_size();

  CreateWindowParams params;
  params.class_name = kSettingsWindowClass;
  const std::string title = settings_shell::settings_window_title();
  params.title = title;
  params.style = kWsOverlappedWindow | kWsClipChildren;
  params.x = kCwUseDefault;
  params.y = kCwUseDefault;
  params.width = size.width;
  params.height = size.height;
  const std::optional<WindowHandle> created = create_window_ex(params);
  if (!created) return std::unexpected(last_error());
  const WindowHandle window = *created;

  // Without the watchdog the window runs all the same.
  (void)start_ui_watchdog(window);

  if (const HResult joined = ole_initialize(); joined != kSOk && joined != kSFalse) {
    return std::unexpected(ole_error(joined));
  }
  SettingsDropTarget* target_object = SettingsDropTarget::create(window);
  if (const HResult registered = register_drag_drop(window, target_object); registered != kSOk) {
    ole_uninitialize();
    (void)target_object->release();
    return std::unexpected(ole_error(registered));
  }
  (void)target_object->release();
  record_drop_registration(window);

  // Every file the window's actions choose is chosen in the window, until its loop ends.
  const InstalledFilePicker file_picker;
  (void)show_window(window, kSwShowNormal);
  // Only now may a second start find the window.
  (void)set_window_long(window, WindowLong::UserData, static_cast<std::intptr_t>(marker));
  if (ready) ready(window);
  return run_settings_loop(window);
}

}  // namespace tavn::settings_window
