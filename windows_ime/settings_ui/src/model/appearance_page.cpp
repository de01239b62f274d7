// SPDX-License-Identifier: Apache-2.0
#include "model/appearance_page.h"

#include <array>
#include <string_view>
#include <utility>

#include "model/choice_options.h"
#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Builds the appearance page as a list of rows in display order. Small helpers turn a row id and
// its option keys or range into a segmented, slider or drop-down row, and the builder appends them
// one by one. The rows carry ids, texts and limits but not the settings' current values. Loaded
// data matters in two places only: the system language goes into the interface language options,
// and the key sound switch decides whether the volume can be changed.
template <std::size_t N>
std::vector<std::string> texts_of(const UiTables& strings, const std::array<std::string_view, N>& keys) {
  std::vector<std::string> texts;
  texts.reserve(N);
  for (const std::string_view key : keys) texts.push_back(localized_text(strings, key));
  return texts;
}

// N comes from the key table, so the row gets exactly one option per key, in table order. Adding a
// key to the table adds an option here without further change.
template <std::size_t N>
PageRow segmented_row(const UiTables& strings, std::string_view id, const std::array<std::string_view, N>& keys) {
  return make_row(strings, id, row_kind::Segmented{.options = texts_of(strings, keys)});
}

constexpr std::array<std::string_view, 2> kLayoutKeys = {"choice.layout.horizontal", "choice.layout.vertical"};
// Tibetan, Uyghur and Kazakh are not offered here although the catalog has them.
constexpr std::array<std::uint8_t, 4> kOfferedUiLanguages = {0, 1, 2, 4};

PageRow slider_row(const UiTables& strings, std::string_view id, row_kind::Slider slider) {
  return make_row(strings, id, slider);
}

// The position of an option is not its language value: the list skips 3, so the fourth option
// (position 3) stands for value 4. Code that maps a choice back must go through the same list.
PageRow ui_language_row(const UiTables& strings, const PageData& data) {
  row_kind::Dropdown choices;
  for (const std::uint8_t value : kOfferedUiLanguages) {
    choices.options.push_back(ui_language_option_text(strings, value, data.system_ui_language));
  }
  return make_row(strings, "ui_language", std::move(choices));
}

}  // namespace

SettingsPage build_appearance_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "appearance", IconKind::Sun);
  std::vector<PageRow>& rows = page.rows;

  rows.push_back(make_row_with_label(strings, "group.app_theme", "item.app_theme"));
  rows.push_back(segmented_row(strings, "app_theme", kAppThemeKeys));
  rows.push_back(make_row_with_label(strings, "group.backdrop", "item.backdrop"));
  rows.push_back(segmented_row(strings, "backdrop", kBackdropKeys));
  rows.push_back(make_row_with_label(strings, "group.skin", "item.skin"));
  rows.push_back(make_row(strings, "candidate_preview", row_kind::CandidatePreview{}));
  rows.push_back(segmented_row(strings, "skin", kSkinKeys));
  rows.push_back(three_choice_row(strings, "theme", {"choice.theme.system", "choice.theme.light", "choice.theme.dark"}));
  // From 12 to 32 in steps of 1 the slider has 21 positions.
  rows.push_back(starting_group(slider_row(strings, "win_font_size", {.suffix = "", .min = 12, .max = 32, .step = 1})));
  rows.push_back(starting_group(segmented_row(strings, "win_candidate_layout", kLayoutKeys)));
  rows.push_back(make_row(strings, "correction_mark", row_kind::Toggle{}));
  rows.push_back(slider_row(strings, "panel_corner_radius", {.suffix = "", .min = 0, .max = 16, .step = 1}));
  rows.push_back(slider_row(strings, "panel_padding", {.suffix = "", .min = 4, .max = 20, .step = 1}));
  rows.push_back(starting_group(make_row(strings, "status_bar", row_kind::Toggle{})));
  rows.push_back(starting_group(ui_language_row(strings, data)));
  rows.push_back(starting_group(make_row(strings, "key_sound", row_kind::Toggle{})));
  // The volume keeps its stored value while the sound is off; it only stops taking changes.
  PageRow volume = slider_row(strings, "key_sound_volume", {.suffix = "%", .min = 10, .max = 100, .step = 5});
  // The switch is read once, while the page is built, so a change of key_sound reaches this row
  // only with a newly built page. The range starts at 10 %, which leaves silence to the toggle
  // above. The flag has to be set before the row is moved into the list.
  volume.enabled = data.key_sound;
  rows.push_back(std::move(volume));
  rows.push_back(tryout_row(strings, "ux.txt.tryout_appearance"));

  return page;
}

}  // namespace tavn::settings_model
