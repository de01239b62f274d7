// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one rendering run draws with: the settings of its look (defaults with the theme, app theme,
// interface language and backdrop of the options), their catalog, colours and fonts, and the page
// data of the sample states the pages are built from. Nothing here reads the user's files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "settings/settings.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_render {

// The look of a run, as the command's options give it.
struct RenderLook {
  bool dark = false;
  std::uint8_t app_theme = 0;
  std::uint8_t backdrop = 0;
  std::uint8_t ui_language = 0;  // a UiLanguage value
};

struct RenderContext {
  Settings settings;
  UiTables strings;
  bool rtl = false;
  ToolWindowColors colours;
  FontStore fonts;
  std::string suffix;  // "_dark" or empty
};

// The fonts of TAVN_FONTS_DIR when it is set and not empty, else of the installation, with the
// system fonts of TAVN_SYSTEM_FONTS_DIR; failures to read a font are not logged anywhere.
RenderContext make_render_context(const RenderLook& look);

// settings with the look of another record: its theme, app theme, interface language and backdrop.
Settings with_look_of(Settings settings, const Settings& look);

// Eight short phrases, none pinned and without shortcuts.
std::vector<settings_model::PhraseItem> sample_phrases();

// The page data of the three sample states: the welcome state (its model begins with the welcome
// page), the plain state, and the signed-in one (a sample account, the offline packages ready),
// whose model only the offline page is drawn from.
struct SampleStates {
  settings_model::PageData welcome;
  settings_model::PageData plain;
  settings_model::PageData signed_in;
};
// A fixture the word packs page cannot be given is the run's error.
std::expected<SampleStates, std::string> sample_states(const RenderContext& context);

settings_model::PageModel page_model(const RenderContext& context, const settings_model::PageData& data);

// The state whose model a page is drawn from: the welcome state for "welcome", the signed-in one
// for "offline_ai", else the plain one.
const settings_model::PageData& state_for_page(const SampleStates& states, std::string_view page_id);

// One value per row of the page: the settings' values, with the offline page's capture language
// and its switch taken from the signed-in state.
std::vector<settings_model::RowValue> sample_row_values(const RenderContext& context, const SampleStates& states,
                                                        const settings_model::SettingsPage& page);
// The settings' values alone.
std::vector<settings_model::RowValue> settings_row_values(const RenderContext& context,
                                                          const settings_model::SettingsPage& page);

}  // namespace tavn::settings_render
