// SPDX-License-Identifier: Apache-2.0
// The value half of activation: what a row shows in the window, the slider arithmetic, and the
// save of a changed row.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ime_core/base/utf8.h"
#include "model/offline_page.h"
#include "shell/row_values.h"
#include "window/activation.h"
#include "window/settings_save.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowValue;

constexpr std::string_view kOptionPrefix = "ux.opt.";
constexpr std::size_t kSkinOptions = 13;

// The language the window's input rows follow: zh 2, mn_cyrl 1, anything else 0.
std::size_t input_language_choice(std::optional<Language> language) {
  if (language == Language::Zh) return 2;
  if (language == Language::MnCyrl) return 1;
  return 0;
}

RowValue capture_language_value(const settings_model::PageData& data) {
  const std::vector<Language> scripts = settings_model::mongolian_scripts_in_use(data);
  for (const std::optional<Language> preferred : {data.capture_language, data.input_language}) {
    if (!preferred) continue;
    if (const auto at = std::ranges::find(scripts, *preferred); at != scripts.end()) {
      return RowValue::choice(static_cast<std::size_t>(at - scripts.begin()));
    }
  }
  return RowValue::choice(0);
}

RowValue option_value(const SettingsWindowState& state, std::string_view row_id) {
  if (const auto kept = state.option_choices.find(row_id); kept != state.option_choices.end()) {
    return RowValue::choice(kept->second);
  }
  if (row_id == "ux.opt.input_lang") return RowValue::choice(input_language_choice(state.page_data.input_language));
  if (row_id == "ux.opt.keyboard_lang") {
    const auto preview = state.page_data.preview_language ? state.page_data.preview_language
                                                          : state.page_data.input_language;
    return RowValue::choice(input_language_choice(preview));
  }
  if (row_id == "ux.opt.tr_dst") return RowValue::choice(1);
  return RowValue::choice(0);
}

RowValue microphone_value(const SettingsWindowState& state) {
  const auto& microphones = state.page_data.microphones;
  const auto at = std::ranges::find(microphones, state.settings.voice_mic_id, &settings_model::Microphone::id);
  return RowValue::choice(at == microphones.end() ? 0 : 1 + static_cast<std::size_t>(at - microphones.begin()));
}

}  // namespace

RowValue window_row_value(const SettingsWindowState& state, std::string_view row_id) {
  if (row_id == "offline_ai_enabled" && state.page_data.offline_status) {
    return RowValue::toggle(state.page_data.offline_status->enabled);
  }
  if (row_id == "offline.capture.language") return capture_language_value(state.page_data);
  // The translate page's picture is no row value: the painter takes it beside the values.
  if (row_id == "tr.image_preview") return RowValue::none();
  if (row_id == "voice_mic_id") return microphone_value(state);
  if (row_id.starts_with(kTextRowPrefix)) {
    const auto typed = state.text_values.find(row_id);
    return RowValue::text(typed == state.text_values.end() ? std::string() : typed->second);
  }
  if (row_id.starts_with(kOptionPrefix)) return option_value(state, row_id);
  return settings_shell::settings_row_value(state.settings, row_id);
}

std::int64_t slider_value_at(float track_x, float track_width, float pointer_x, std::int64_t minimum,
                             std::int64_t maximum, std::int64_t step) {
  // The span in signed 64 bits may overflow; a wrapped span is no range.
  std::int64_t span = 0;
  if (__builtin_sub_overflow(maximum, minimum, &span) || span <= 0 || !(track_width > 0.0F)) return minimum;
  const float t = std::clamp((pointer_x - track_x) / track_width, 0.0F, 1.0F);
  const std::int64_t unit = step >= 2 ? step : 1;
  const float steps = std::round(static_cast<float>(span) * (std::isnan(t) ? 0.0F : t) / static_cast<float>(unit));
  // Saturating: a count past the i64 range stands at its end.
  constexpr auto kMost = static_cast<float>(std::numeric_limits<std::int64_t>::max());
  const std::int64_t count = steps >= kMost ? std::numeric_limits<std::int64_t>::max()
                                            : static_cast<std::int64_t>(std::max(steps, 0.0F));
  std::int64_t offset = 0;
  if (__builtin_mul_overflow(count, unit, &offset) || offset > span) return maximum;
  return minimum + offset;
}

bool contains_mongolian_script(std::string_view text) {
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (c >= 0x1800 && c <= 0x18AF) return true;
  }
  return false;
}

RowValueResult apply_row_value(SettingsWindowState& state, std::string_view row_id, const RowValue& value) {
  if (row_id == "skin") {
    const auto index = value.as_choice();
    if (!index || *index >= kSkinOptions) return {};
  }
  Settings changed = state.settings;
  if (!settings_shell::apply_settings_row(changed, row_id, value)) return {};
  if (std::optional<std::string> failed = save_settings(state, std::move(changed))) return {std::move(failed), false};
  return {std::nullopt, true};
}

const settings_model::PageRow* current_row(const SettingsWindowState& state, std::uint64_t row) {
  if (state.current_page >= state.page_models.size()) return nullptr;
  const auto& rows = state.page_models[state.current_page].rows;
  return row < rows.size() ? &rows[row] : nullptr;
}

void cancel_press_and_hold(SettingsWindowState& state) {
  if (state.press_and_hold.capture_cancel) (void)state.press_and_hold.capture_cancel->exchange(true);
  state.press_and_hold.capture_cancel.reset();
  state.press_and_hold.capture_running = false;
}

}  // namespace tavn::settings_window
