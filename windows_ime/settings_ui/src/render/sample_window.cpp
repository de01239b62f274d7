// SPDX-License-Identifier: Apache-2.0
#include "render/sample_window.h"

#include <algorithm>

#include "dirs/install_dirs.h"
#include "paint/shape_parts.h"
#include "settings_file/data_file_paths.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/text_field_windows.h"

namespace tavn::settings_render {

using settings_window::SettingsWindowState;

// Prepares a SettingsWindowState from sample data and points it at a page. sample_window fills in
// the run's settings, colours, size and page data, and calls refresh_page only once they are all
// set. show_page then searches the state's page_models by id, sets current_page and refreshes
// again, so it is meant for a state that sample_window has finished; an unknown id leaves the
// state untouched.
SettingsWindowState sample_window(const RenderContext& context, const settings_model::PageData& data,
                                  const PictureSize& size) {
  const FontStore& fonts = context.fonts;
  SettingsWindowState state(FontStore(fonts.installation_fonts_dir(), fonts.system_fonts_dir(), fonts.log()));
  // Copied before onboarding_done is set below; a later copy would overwrite that flag with the
  // run's own value.
  state.settings = context.settings;
  // The window's data folder: the phrase editor's target reads its phrases.tsv.
  state.data_dir = resolve_data_root();
  state.settings_path = settings_file::settings_json_path();
  // The sample decides whether the welcome page is there, as it does for the other pictures.
  state.settings.onboarding_done = !data.show_welcome;
  state.palette = context.colours;
  state.scale = size.scale;
  state.client_width = size.width;
  state.client_height = size.height;
  state.page_data = data;
  state.offline_feature = data.offline_feature_offered;
  state.option_choices.emplace("ux.opt.tr_dst", 1);
  settings_window::refresh_page(state);
  return state;
}

bool show_page(SettingsWindowState& state, std::string_view page) {
  const auto found = std::ranges::find(state.page_models, page, &settings_model::SettingsPage::id);
  if (found == state.page_models.end()) return false;
  state.current_page = static_cast<std::size_t>(found - state.page_models.begin());
  settings_window::refresh_page(state);
  return true;
}


}  // namespace tavn::settings_render
