#include "window/page_navigation.h"

#include <algorithm>

#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "log/service_log.h"
#include "model/navigation_target.h"
#include "model/page_model_builder.h"
#include "model/page_names.h"
#include "platform/ui_language.h"
#include "window/activation.h"
#include "window/page_data_settings.h"

namespace tavn::settings_window {
namespace {

// The page builders' warnings go to the settings program's log.
ServiceLogSink page_log;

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
  // An open sheet keeps its own rows; the page beneath is rebuilt when it closes.
  if (!state.active_sheet) {
    const std::string_view current_id = current_page_id(state);
    state.page_data.show_welcome = !state.settings.onboarding_done;
    state.page_data.offline_feature_offered = state.offline_feature;
    state.page_data.offline_page_current = current_id == "offline_ai";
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
  if (state.active_sheet && state.current_page < state.page_models.size()) {
    state.layout = settings_layout::layout_sheet_clamped(state.page_models[state.current_page], width, height,
                                                         state.scroll_offset, state.scale, state.text_system, rtl);
  } else {
    state.layout = settings_layout::layout_frame_clamped(state.page_models, state.current_page, width, height,
                                                         state.scroll_offset, state.scale, state.text_system,
                                                         static_cast<std::uint8_t>(state.settings.backdrop), rtl);
  }
  // The recents list keeps its place across relayouts; a layout without it (another page, a
  // sheet) leaves the kept offset for the page's return.
  if (state.layout.inner_scroll) {
    settings_layout::clamp_translation_scroll(state.layout, state.inner_scroll_offset);
    state.inner_scroll_offset = state.layout.inner_scroll->scroll_offset;
  }
}

void open_settings_target(SettingsWindowState& state, std::string_view target) {
  // The phrase editor lives on the phrase page; an edit-phrase target brings that page up.
  const std::string_view page = settings_model::is_edit_phrase_target(target)
                                    ? std::string_view("phrase")
                                    : settings_model::normalize_page_name(target);
  const auto found = std::ranges::find(state.page_models, page, &settings_model::SettingsPage::id);
  if (found == state.page_models.end() || state.active_sheet) return;
  state.current_page = static_cast<std::size_t>(found - state.page_models.begin());
  state.scroll_offset = 0.0F;
  state.shown_tip = ShownTip{};
  relayout(state);
}

std::vector<settings_model::RowValue> current_row_values(const SettingsWindowState& state) {
  std::vector<settings_model::RowValue> values;
  if (state.current_page >= state.page_models.size()) return values;
  const auto& rows = state.page_models[state.current_page].rows;
  values.reserve(rows.size());
  for (const auto& row : rows) values.push_back(window_row_value(state, row.id));
  return values;
}

}  // namespace tavn::settings_window
