// SPDX-License-Identifier: Apache-2.0
#include "window/resend_countdown.h"

#include <chrono>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_timers.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

void set_countdown_timer(SettingsWindowState& state, bool wanted) {
  const std::optional<WindowHandle> window = published_settings_window();
  if (wanted && !state.countdown_timer) {
    state.countdown_timer = window && set_timer(*window, kCountdownTimer, kCountdownInterval);
  } else if (!wanted && state.countdown_timer) {
    if (window) (void)kill_timer(*window, kCountdownTimer);
    state.countdown_timer = false;
  }
}

}  // namespace

// An open sheet keeps the rows it was built with: the sign-in sheet's are built again for the
// seconds left.
void rebuild_sign_in_rows(SettingsWindowState& state) {
  if (state.active_sheet && state.active_sheet->kind == settings_model::SheetKind::Login &&
      state.current_page < state.page_models.size()) {
    if (std::optional<settings_model::SettingsPage> sheet = settings_model::build_sheet_model(
            state_ui_tables(state), state.page_data, settings_model::SheetKind::Login, countdown_now())) {
      state.page_models[state.current_page] = std::move(*sheet);
    }
    relayout(state);
  } else if (!state.active_sheet && current_page_id(state) == "account") {
    refresh_page(state);
  }
}

settings_model::SteadyInstant countdown_now() {
  return settings_model::SteadyInstant(std::chrono::milliseconds(window_clock_now()));
}

void start_resend_countdown(SettingsWindowState& state, std::uint32_t secs) {
  state.page_data.code_resend_deadline = countdown_now() + std::chrono::seconds(secs);
  set_countdown_timer(state, true);
}

void stop_resend_countdown(SettingsWindowState& state) {
  state.page_data.code_resend_deadline.reset();
  set_countdown_timer(state, false);
}

void resend_countdown_step(SettingsWindowState& state) {
  const std::optional<settings_model::SteadyInstant>& deadline = state.page_data.code_resend_deadline;
  if (!deadline || *deadline <= countdown_now()) stop_resend_countdown(state);
  rebuild_sign_in_rows(state);
}

}  // namespace tavn::settings_window
