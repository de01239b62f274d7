// SPDX-License-Identifier: Apache-2.0
#include "window/page_navigation.h"

#include <algorithm>
#include <chrono>

#include "layout/frame_layout.h"
#include "layout/scroll_shift.h"
#include "layout/translation/translation_page_layout.h"
#include "log/service_log.h"
#include "model/page_model_builder.h"
#include "model/sheets.h"
#include "model/translate_page.h"
#include "platform/ui_language.h"
#include "window/activation.h"
#include "window/page_data_settings.h"
#include "window/resend_countdown.h"

namespace tavn::settings_window {
namespace {

// The page builders' warnings go to the settings program's log.
ServiceLogSink page_log;

// The recents list keeps its place across relayouts; a layout without it (another page, a
// sheet) leaves the kept offset for the page's return.
void keep_inner_scroll(SettingsWindowState& state) {
  if (!state.layout.inner_scroll) return;
  settings_layout::clamp_translation_scroll(state.layout, state.inner_scroll_offset);
  state.inner_scroll_offset = state.layout.inner_scroll->scroll_offset;
}

}  // namespace

UiTables state_ui_tables(const SettingsWindowState& state) { return ui_string_tables(state.settings.ui_language); }

bool state_is_rtl(const SettingsWindowState& state) {
  const UiTables tables = state_ui_tables(state);
  return tables.table != nullptr && tables.table->rtl;
}

std::string_view current_page_id(const SettingsWindowState& state) {
  return state.current_page < state.page_models.size() ? std::string_view(state.page_models[state.current_page].id)
                                                       : std::string_view();
}

void refresh_page(SettingsWindowState& state) {
  state.shown_tip = ShownTip{};
  // The page beneath an open sheet is rebuilt when it closes.
  if (state.active_sheet) {
    auto sheet = settings_model::build_sheet_model(state_ui_tables(state), state.page_data, state.active_sheet->kind,
                                                   countdown_now());
    if (sheet) {
      state.page_models = {std::move(*sheet)};
      state.current_page = 0;
    }
  } else {
    const std::string_view current_id = current_page_id(state);
    state.page_data.show_welcome = !state.settings.onboarding_done;
    state.page_data.offline_feature_offered = state.offline_feature;
    state.page_data.offline_page_current = current_id == "offline_ai";
    // Whatever filled or cleared the translate input (typing, a swap, a history entry, a recognised
    // picture, Clear), the controls that need an input follow it.
    const auto input = state.text_values.find(settings_model::kTranslateInputId);
    state.page_data.translate_input_present = input != state.text_values.end() && !input->second.empty();
    copy_page_settings(state.settings, user_default_ui_language(), state.page_data);
    state.page_models = settings_model::build_page_model(state_ui_tables(state), state.page_data, page_log);
    const auto kept = std::ranges::find(state.page_models, current_id, &settings_model::SettingsPage::id);
    state.current_page = kept != state.page_models.end() ? static_cast<std::size_t>(kept - state.page_models.begin()) : 0;
  }
  relayout(state);
}

void relayout(SettingsWindowState& state) {
  const auto width = static_cast<float>(state.client_width);
  const auto height = static_cast<float>(state.client_height);
  const bool rtl = state_is_rtl(state);
  // The drop highlight is the drag's, which a new layout knows nothing of.
  const bool file_drag_over = state.layout.file_drag_over;
  if (state.active_sheet && state.current_page < state.page_models.size()) {
    state.layout = settings_layout::layout_sheet_clamped(state.page_models[state.current_page], width, height,
                                                         state.scroll_offset, state.scale, state.text_system, rtl);
  } else {
    state.layout = settings_layout::layout_frame_clamped(state.page_models, state.current_page, width, height,
                                                         state.scroll_offset, state.scale, state.text_system,
                                                         static_cast<std::uint8_t>(state.settings.backdrop), rtl);
  }
  state.layout.file_drag_over = file_drag_over;
  keep_inner_scroll(state);
}

void scroll_page_to(SettingsWindowState& state, float offset) {
  float kept = offset;
  if (settings_layout::shift_layout_scroll(state.layout, state.scroll_offset, kept)) {
    state.scroll_offset = kept;
    keep_inner_scroll(state);
    return;
  }
  state.scroll_offset = offset;
  relayout(state);
}

std::vector<settings_model::RowValue> current_row_values(const SettingsWindowState& state) {
  std::vector<settings_model::RowValue> values;
  if (state.current_page >= state.page_models.size()) return values;
  const auto& rows = state.page_models[state.current_page].rows;
  values.reserve(rows.size());
  // The window's own texts, choices and lists beside the record's values: a tab or option chosen
  // in the window shows as chosen.
  for (const auto& row : rows) values.push_back(window_row_value(state, row.id));
  return values;
}

}  // namespace tavn::settings_window
