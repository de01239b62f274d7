// SPDX-License-Identifier: Apache-2.0
#include "platform/ui_language.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "ime_core/platform/process.h"

namespace tavn {

// Maps the first non-empty locale variable to a Windows language identifier through a small table.
// Encoding and modifier are cut off first, so "en_GB.UTF-8" is looked up as "en_GB" and gives
// 0x0809, while "en_US" falls through to "en" and gives 0x0409.
std::uint16_t ui_language_of_locale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Longest names first: a territory decides before the bare language.
  static constexpr std::array<std::pair<std::string_view, std::uint16_t>, 12> kLocales = {{
      {"en_GB", 0x0809}, {"mn_MN", 0x0450}, {"mn_CN", 0x0850}, {"bo_CN", 0x0451}, {"ug_CN", 0x0480},
      {"kk_KZ", 0x043F}, {"zh", 0x0804}, {"en", 0x0409}, {"ru", 0x0419}, {"bo", 0x0051}, {"ug", 0x0080},
      {"kk", 0x003F},
  }};
  for (const auto& [name, id] : kLocales) {
    // A prefix counts only when "_" follows it: "ru_RU" matches "ru", but "eng" does not match
    // "en".
    if (locale == name || (locale.starts_with(name) && locale.size() > name.size() && locale[name.size()] == '_')) {
      return id;
    }
  }
  return 0;
}

std::uint16_t user_default_ui_language() {
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = environment_value(name);
    // The first variable with a value decides, even when its locale is unknown: LC_ALL=C gives 0
    // whatever LANG says.
    if (value && !value->empty()) return ui_language_of_locale(*value);
  }
  return 0;
}

}  // namespace tavn
