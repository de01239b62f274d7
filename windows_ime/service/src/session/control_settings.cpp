// SPDX-License-Identifier: Apache-2.0
#include "session/control_settings.h"

#include <fmt/format.h>

#include "shared_state/input_language.h"
#include "store/settings_store.h"

namespace tavn {

Result<Language> apply_setting_from_control(ServiceContext& context, std::string_view lang) {
  std::optional<Language> language;
  // The match is exact and case-sensitive, so "ZH" or an empty name leaves language unset and is
  // refused before the UI or the settings are touched.
  if (lang == "zh") language = Language::Zh;
  if (lang == "mvf") language = Language::Mvf;
  if (lang == "mn_cyrl") language = Language::MnCyrl;
  if (!language) return fail(fmt::format("未知输入语种：{}", lang));
  // The language is answered only once the switch has succeeded.
  if (auto stored = switch_input_language(*context.ui, *context.settings, *language); !stored) {
    return fail(std::move(stored.error()));
  }
  return *language;
}

}  // namespace tavn
