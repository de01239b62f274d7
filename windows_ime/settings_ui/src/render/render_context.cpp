// SPDX-License-Identifier: Apache-2.0
#include "render/render_context.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "control/wordpack_page_state.h"
#include "control/wordpack_snapshot.h"
#include "ime_core/platform/process.h"
#include "log/log_sink.h"
#include "model/offline_page.h"
#include "model/page_model_builder.h"
#include "platform/font_files.h"
#include "platform/ui_language.h"
#include "render/render_fixtures.h"
#include "settings_file/settings_transaction.h"
#include "shell/row_values.h"
#include "window/page_data_settings.h"

namespace tavn::settings_render {
namespace {

using settings_model::PageData;
using settings_model::RowValue;

// Turns the options of a run into the context it draws with, and supplies the sample page data and
// row values for its pages. The context comes first: the sample states are built from its settings
// and strings, a page model is built from one of those states, and the row values are then looked
// up by the row ids of a page in that model. Fonts and page models share this one static sink,
// which lives until the process ends.
NullLogSink& quiet_log() {
  static NullLogSink log;
  return log;
}

// The casts check no range, so the bytes of the look must already be values of their enums.
Settings look_settings(const RenderLook& look) {
  Settings settings = settings_file::default_settings();
  settings.theme = look.dark ? ThemeMode::Dark : ThemeMode::Light;
  settings.app_theme = static_cast<AppTheme>(look.app_theme);
  settings.ui_language = static_cast<UiLanguage>(look.ui_language);
  settings.backdrop = static_cast<Backdrop>(look.backdrop);
  return settings;
}

FontStore render_fonts() {
  const std::optional<std::string> named = environment_value("TAVN_FONTS_DIR");
  // An empty variable counts as unset; the installation's own folder is asked for only then.
  std::filesystem::path installation = named && !named->empty() ? std::filesystem::path(*named) : app_fonts_dir();
  return FontStore(std::move(installation), system_fonts_dir_setting(), quiet_log());
}

// Offered by the sample client configuration, so every state's navigation holds the offline page.
PageData base_state(const RenderContext& context, const settings_control::Snapshot& packs) {
  PageData data;
  // Copied first, so that the sample values assigned below stand over whatever it filled in.
  settings_window::copy_page_settings(context.settings, user_default_ui_language(), data);
  data.phrases = sample_phrases();
  data.wordpack_state = settings_control::word_pack_state(packs);
  data.hotwords_line = settings_control::hotwords_line(context.strings, &packs, true);
  data.offline_feature_offered = true;
  return data;
}

// The enabled flag is what sample_row_values shows as the offline page's switch, so the sample
// draws it switched on.
OfflineSnapshot ready_packages() {
  OfflineSnapshot status;
  status.state = OfflineState::ready;
  status.visible = true;
  status.enabled = true;
  status.langs = {LangStatus{"mvf", OcrAvailability::ready, 0, true},
                  LangStatus{"mn_cyrl", OcrAvailability::ready, 0, true}};
  return status;
}

}  // namespace

Settings with_look_of(Settings settings, const Settings& look) {
  settings.theme = look.theme;
  settings.app_theme = look.app_theme;
  settings.ui_language = look.ui_language;
  settings.backdrop = look.backdrop;
  return settings;
}

RenderContext make_render_context(const RenderLook& look) {
  Settings settings = look_settings(look);
  UiTables strings = ui_string_tables(settings.ui_language);
  // Read out before strings is moved into the result; the colours likewise take the app theme
  // before settings is moved.
  const bool rtl = strings.table->rtl;
  const ToolWindowColors colours = tool_window_palette(resolve_skin_palette(Skin::Paper, look.dark), settings.app_theme);
  return RenderContext{std::move(settings), std::move(strings), rtl, colours, render_fonts(),
                       look.dark ? "_dark" : ""};
}

std::vector<settings_model::PhraseItem> sample_phrases() {
  static constexpr std::string_view kTexts[] = {"好的", "谢谢", "在吗?", "稍等一下", "我马上到", "收到",
                                                "不好意思，现在不方便，稍后回复您", "晚安"};
  std::vector<settings_model::PhraseItem> phrases;
  for (const std::string_view text : kTexts) phrases.push_back({std::string(text), "", false});
  return phrases;
}

std::expected<SampleStates, std::string> sample_states(const RenderContext& context) {
  const std::expected<settings_control::Snapshot, std::string> packs = parse_render_fixtures();
  if (!packs) return std::unexpected(packs.error());
  SampleStates states;
  states.plain = base_state(context, *packs);
  // The other two states are copies of the finished plain one, so phrases, word packs and copied
  // settings are the same in all three. Anything they should share has to be set before this line.
  states.welcome = states.plain;
  states.welcome.show_welcome = true;
  states.signed_in = states.plain;
  states.signed_in.account = settings_model::AccountSummary{"138****0000", "Tavn Type"};
  states.signed_in.offline_status = ready_packages();
  return states;
}

settings_model::PageModel page_model(const RenderContext& context, const PageData& data) {
  return settings_model::build_page_model(context.strings, data, quiet_log());
}

const PageData& state_for_page(const SampleStates& states, std::string_view page_id) {
  if (page_id == "welcome") return states.welcome;
  if (page_id == "offline_ai") return states.signed_in;
  return states.plain;
}

// The values stand in row order, values[i] belonging to rows[i]; sample_row_values relies on that
// when it replaces single entries.
std::vector<RowValue> settings_row_values(const RenderContext& context, const settings_model::SettingsPage& page) {
  std::vector<RowValue> values;
  values.reserve(page.rows.size());
  for (const settings_model::PageRow& row : page.rows) {
    values.push_back(settings_shell::settings_row_value(context.settings, row.id));
  }
  return values;
}

std::vector<RowValue> sample_row_values(const RenderContext& context, const SampleStates& states,
                                        const settings_model::SettingsPage& page) {
  std::vector<RowValue> values = settings_row_values(context, page);
  const PageData& signed_in = states.signed_in;
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const std::string_view id = page.rows[i].id;
    if (id == "offline.capture.language") {
      // The chosen capture script, else the input language's, else the first.
      const std::vector<Language> scripts = settings_model::mongolian_scripts_in_use(signed_in);
      // Stays 0 when neither language is set or listed, and also when the list is empty.
      std::size_t chosen = 0;
      for (const std::optional<Language> preferred : {signed_in.capture_language, signed_in.input_language}) {
        // A language that is not set gives end() just like one missing from the list, so both pass
        // on to the next preference. With two scripts, no capture language and the second script
        // as input language, the second pass finds it at offset 1 and the row gets choice 1.
        const auto at = preferred ? std::ranges::find(scripts, *preferred) : scripts.end();
        if (at == scripts.end()) continue;
        chosen = static_cast<std::size_t>(at - scripts.begin());
        break;
      }
      values[i] = RowValue::choice(chosen);
    } else if (id == "offline_ai_enabled" && signed_in.offline_status) {
      values[i] = RowValue::toggle(signed_in.offline_status->enabled);
    }
  }
  return values;
}

}  // namespace tavn::settings_render
