// SPDX-License-Identifier: Apache-2.0
#include "window/chrome_handlers.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_objects.h"
#include "settings_file/client_config_offer.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0F), 1.0F) * 255.0F));
}

std::uint32_t colorref(const Color& colour) { return rgb(channel(colour.r), channel(colour.g), channel(colour.b)); }

}  // namespace

void set_window_title(WindowHandle window) {
  if (!published_settings_window()) return;
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  if (!state || !*state) return;
  const std::string title = localized_text(state_ui_tables(*state->get()), "app.settings_title");
  state.reset();
  // SetWindowTextW: WM_SETTEXT runs the procedure, which may want the state itself.
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
}

void on_dpi_changed(std::uint32_t dpi) {
  StateBorrow state = window_state_cell().borrow("on_dpi_changed");
  if (!state) return;
  state->scale = scale_for_dpi(dpi);
  state->text_field_font.reset();
  state->frame_pixmap.reset();
  relayout(*state.get());
}

std::optional<std::intptr_t> edit_colors(DeviceContext dc) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  const std::uint32_t background = colorref((*state)->palette.hovered);
  const std::uint32_t text = colorref((*state)->palette.text);
  (*state)->edit_background_brush = OwnedBrush(create_solid_brush(background));
  (void)set_bk_color(dc, background);
  (void)set_text_color(dc, text);
  if (!(*state)->edit_background_brush.valid()) return std::nullopt;
  return (*state)->edit_background_brush.get();
}

bool on_pointer_leave() {
  StateBorrow state = window_state_cell().borrow("on_pointer_leave");
  if (!state) return false;
  if (state->confirm_dialog) {
    return std::exchange(state->confirm_dialog->hovered_button, kNoDialogButton) != kNoDialogButton;
  }
  if (state->shown_tip.mode != TipMode::pointer) return false;
  state->shown_tip = ShownTip{};
  return true;
}

void reset_caption_hover(WindowHandle window) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return;
  if ((*state)->caption.on_nc_mouse_leave().repaint) (void)invalidate_rect(window, std::nullopt, false);
}

void caption_command(WindowHandle window, CaptionButton button) {
  if (const auto command = caption_system_command(button, is_zoomed(window))) {
    (void)post_message(window, kWmSysCommand, *command, 0);
  }
}

bool recording_active() {
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  return state && *state && (*state)->recording_row.has_value();
}

bool on_client_config_changed() {
  StateBorrow state = window_state_cell().borrow("on_client_config_changed");
  if (!state) return false;
  const bool offered = settings_file::load_client_config(state->client_config_path, state->settings.api_base_url);
  if (offered == state->offline_feature) return false;
  state->offline_feature = offered;
  // Without a package status held, the offline page shows exactly while the feature is offered.
  refresh_page(*state.get());
  return true;
}

}  // namespace tavn::settings_window
